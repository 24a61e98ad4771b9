#pragma once
// Values worked out once per property table (a kind's fresh properties, the inputs a check
// looks at) and kept for the program's life, as the tables are.
#include "core/property.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace calv {

// One T per table, made by the first caller's Make(table); the first one kept wins when two
// threads make it at once.
template <class T> class TPerTable {
public:
    template <class Make> static const T &Get(const PropTable &table, Make &&make) {
        // A read meets a dozen kinds: the last ones asked for are kept per thread.
        thread_local std::array<std::pair<const PropTable *, const T *>, 16> recent{};
        thread_local std::size_t next = 0;
        for (const auto &[t, value] : recent)
            if (t == &table)
                return *value;
        const T *value = Find(table);
        if (!value)
            value = &Keep(table, make(table));
        recent[next] = {&table, value};
        next = (next + 1) % recent.size();
        return *value;
    }

private:
    static const T *Find(const PropTable &table) {
        const std::lock_guard<std::mutex> guard(Lock());
        const auto it = Built().find(&table);
        return it == Built().end() ? nullptr : it->second.get();
    }

    static const T &Keep(const PropTable &table, T value) {
        const std::lock_guard<std::mutex> guard(Lock());
        auto &slot = Built()[&table];
        if (!slot)
            slot = std::make_unique<const T>(std::move(value));
        return *slot;
    }

    static std::mutex &Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::unordered_map<const PropTable *, std::unique_ptr<const T>> &Built() {
        static std::unordered_map<const PropTable *, std::unique_ptr<const T>> built;
        return built;
    }
};

} // namespace calv
