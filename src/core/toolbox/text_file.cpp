#include "core/toolbox/text_file.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace calv {

namespace fs = std::filesystem;

std::string ReadTextFile(const std::string &fileName) {
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = ReadFileBuffer(fileName, size);
    return DecodeFileText(std::string_view(bytes.get(), size));
}

std::unique_ptr<char[]> ReadFileBuffer(const std::string &fileName, std::size_t &size) {
    std::error_code ec;
    const auto fileSize = fs::file_size(fileName, ec);
    if (ec)
        throw Error("Cannot open file \"" + fileName + "\"");
    if (fileSize > MaxTextFileSize)
        throw Error("File \"" + fileName + "\" is too large");
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(fileName.c_str(), "rb"),
                                                              &std::fclose);
    if (!in)
        throw Error("Cannot open file \"" + fileName + "\"");
    // Not filled before the read: the file's bytes are the first written into it.
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(fileSize) + 1);
    size = std::fread(bytes.get(), 1, static_cast<std::size_t>(fileSize), in.get());
    return bytes;
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    // Counted with memchr, which looks at many bytes at once.
    std::size_t count = 1;
    const char *const stop = text.data() + text.size();
    for (const char *p = text.data();; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        if (!p)
            break;
        ++count;
    }
    lines.reserve(count);
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        std::size_t end = nl;
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text, start, end - start);
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> ReadTextFileLines(const std::string &fileName) {
    return SplitLines(ReadTextFile(fileName));
}

void TextFileWriter::WriteLine(const std::string &line) {
    m_text += line;
    m_text += "\r\n";
}

void TextFileWriter::Commit(const std::string &fileName, bool keepBackup) const {
    WriteFileAtomic(fileName, EncodeFileText(m_text), keepBackup);
}

bool WriteFileAtomicIfChanged(const std::string &fileName, const std::string &bytes,
                              bool keepBackup) {
    std::error_code ec;
    if (fs::is_regular_file(fileName, ec) && fs::file_size(fileName, ec) == bytes.size() && !ec) {
        std::ifstream in(fileName, std::ios::binary);
        std::string old(bytes.size(), '\0');
        if (in.read(old.data(), static_cast<std::streamsize>(old.size())) && old == bytes)
            return false;
    }
    WriteFileAtomic(fileName, bytes, keepBackup);
    return true;
}

void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup) {
    const fs::path target(fileName);
    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::random_device rd;
    const fs::path tmp =
        dir / (target.filename().string() + ".tmp" + std::to_string(rd() % 100000));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // Messages name the file the user asked for: the temporary name means nothing to them.
        if (!out) {
            const int code = errno;
            throw FileWriteError("Cannot write file \"" + fileName + "\": " + std::strerror(code),
                                 fileName, code);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            const int code = errno;
            std::error_code ignore;
            fs::remove(tmp, ignore);
            throw FileWriteError("Cannot write file \"" + fileName + "\"", fileName, code);
        }
    }
    std::error_code ec;
    if (keepBackup && fs::exists(target, ec)) {
        fs::copy_file(target, fs::path(fileName + ".bak"), fs::copy_options::overwrite_existing,
                      ec);
        if (ec) {
            const int code = ec.value();
            fs::remove(tmp, ec);
            throw FileWriteError("Cannot write backup of \"" + fileName + "\"", fileName, code);
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(tmp, ignore);
        throw FileWriteError("Cannot replace file \"" + fileName + "\": " + ec.message(), fileName,
                             ec.value());
    }
}

} // namespace calv
