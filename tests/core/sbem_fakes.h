/*
 * Lets tests run element export and import code against the two abstract SBEM interfaces and then
 * inspect plain text. On the writing side, calls are appended to one Log in the order they arrive,
 * so a test can compare the whole sequence. On the reading side there are two choices: one reader
 * looks answers up in a script keyed by upper-cased key and ignores the text when choosing them,
 * the other parses the text itself. Both readers collect failures in Messages and fall back on the
 * caller's default. Scripted answers and the compliance indexes must be set before the code under
 * test runs.
 */
#pragma once
// Stand-ins for the SBEM engine link in tests of element kinds: a writer that records every
// call as a line of text, and a reader whose conversions answer what the test scripted.
#include "core/element.h"
#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace calv::test {

// Each call becomes one line of Log; objects show as "BEGIN kind name[-suffix]", their values
// as "  KEY = value" and their end as "END".
class TRecordingSBEMWriter : public TSBEMDataWriterCustom {
public:
    // The name goes back through the last parameter: the proposed one if there is any, otherwise
    // one built from the element. With an element "Mur" and an empty proposal, name and log line
    // both use "construction from Mur".
    void AddConstruction(const TElement &element, const std::string &proposedName,
                         long double uValue, long double capacity1, long double capacity2,
                         bool metalCladding, std::string &name) override {
        name = proposedName.empty() ? "construction from " + element.Name() : proposedName;
        Log.push_back("CONSTRUCTION " + name + " U=" + FloatToText(uValue) +
                      " C1=" + FloatToText(capacity1) + " C2=" + FloatToText(capacity2) +
                      (metalCladding ? " metal" : ""));
    }
    void AddGlass(const TElement &element, const std::string &proposedName, long double uValue,
                  long double solarTransmittance, long double lightTransmittance,
                  std::string &name) override {
        name = proposedName.empty() ? "glass from " + element.Name() : proposedName;
        Log.push_back("GLASS " + name + " U=" + FloatToText(uValue) + " g=" +
                      FloatToText(solarTransmittance) + " TL=" + FloatToText(lightTransmittance));
    }
    // The real sector names belong to the engine link; the fake only shows the angle.
    std::string OrientationName(long double azimuth) override {
        return "AZ" + FloatToText(azimuth);
    }
    // Counts from 1 for each writer and leaves no line in Log, so expected ids depend only on how
    // many were drawn before.
    int NextId() override { return ++m_id; }
    void AddProjectProperty(const std::string &key, const std::string &value,
                            bool quoted) override {
        // An empty value leaves no trace, even when quoted, whereas WriteString logs its line
        // whatever the value.
        if (!value.empty())
            Log.push_back("PROJECT " + key + " = " + (quoted ? "\"" + value + "\"" : value));
    }
    // For an element that is not a building, both indexes keep the caller's values and nothing is
    // logged. Otherwise they come from the two public fields below.
    bool ReadBuildingCompliance(const TElement &building, int &first, int &second) override {
        if (!building.IsA(eltElemBuilding))
            return false;
        first = WeatherIndex;
        second = PowerFactorIndex;
        Log.push_back("COMPLIANCE " + building.Name());
        return true;
    }
    // The kind is logged as its bare number: kind 4, element "Mur" and suffix "N" give "BEGIN 4
    // Mur-N". An empty suffix drops the hyphen too.
    void BeginObject(int objectKind, const TElement &element, const std::string &suffix) override {
        Log.push_back("BEGIN " + std::to_string(objectKind) + " " + element.Name() +
                      (suffix.empty() ? "" : "-" + suffix));
    }
    // The quotes tell an object named by the caller from one named after its element in
    // BeginObject.
    void BeginNamedObject(int objectKind, const std::string &name) override {
        Log.push_back("BEGIN " + std::to_string(objectKind) + " \"" + name + "\"");
    }
    void WriteFloat(const std::string &key, long double value) override {
        Log.push_back("  " + key + " = " + FloatToText(value));
    }
    void WriteInteger(const std::string &key, int value) override {
        Log.push_back("  " + key + " = " + std::to_string(value));
    }
    void WriteBool(const std::string &key, bool value) override {
        Log.push_back("  " + key + " = " + (value ? "YES" : "NO"));
    }
    // Quotes are put around the value as it stands; quotes inside it are not escaped.
    void WriteString(const std::string &key, const std::string &value, bool quoted) override {
        Log.push_back("  " + key + " = " + (quoted ? "\"" + value + "\"" : value));
    }
    // Carries no name and does not check that an object is open; pairing shows only through the
    // order of lines in Log.
    void EndObject() override { Log.push_back("END"); }

    std::vector<std::string> Log;
    int WeatherIndex = 0;
    int PowerFactorIndex = 0;

private:
    int m_id = 0;
};

// Every conversion answers the value scripted for its key (ASCII case ignored): an integer
// for ReadBool, ReadInteger, ReadEnum and ReadRefIndex, a real for ReadFloat and
// ReadOrientation ("Horizontal" as text sets the flag), a text for ReadEnumName and
// ReadRefCode. A key scripted as failing answers the default and adds the failure message; an
// unscripted key answers the default silently. Calls lists "Operation KEY=text" per call.
class TScriptedSBEMReader : public TSBEMDataReaderCustom {
public:
    // Replaces whatever was scripted for the key, a failure included; the last call of Answer or
    // Fail wins.
    void Answer(const std::string &key, Variant value) { m_script[UpperCase(key)] = value; }
    // Stores the key with an empty optional, which Lookup tells apart from a key that is not in
    // the map at all.
    void Fail(const std::string &key) { m_script[UpperCase(key)] = std::nullopt; }

    void AddMessage(const std::string &text) override { Messages.push_back(text); }
    int ReadBool(const std::string &key, const std::string &text, int def) override {
        return Int("ReadBool", key, text, def, "invalid value for " + key + " : " + text);
    }
    int ReadInteger(const std::string &key, const std::string &text, int def) override {
        return Int("ReadInteger", key, text, def,
                   "invalid integer value for " + key + " : " + text + ", set to " +
                       std::to_string(def));
    }
    // Only a value that answers IsReal is taken; one scripted with another type gives def without
    // a message.
    long double ReadFloat(const std::string &key, const std::string &text,
                          long double def) override {
        const auto v = Lookup("ReadFloat", key, text,
                              "invalid float value for " + key + " : " + text + ", set to " +
                                  FloatToText(def));
        return v && v->IsReal() ? v->Real() : def;
    }
    long double ReadOrientation(const std::string &key, const std::string &text, long double def,
                                bool &horizontal) override {
        const auto v =
            Lookup("ReadOrientation", key, text, "invalid value for " + key + " : " + text);
        // Written on every call, so a flag left over from an earlier call is cleared. A text
        // answer is not a real, so the returned angle is then def.
        horizontal = v && v->IsText() && SameText(v->Text(), "Horizontal");
        return v && v->IsReal() ? v->Real() : def;
    }
    // The list of names is not looked at: the scripted integer is returned even if it lies outside
    // that list.
    int ReadEnum(const std::string &key, const std::string &text, int def,
                 std::span<const std::string_view>) override {
        return Int("ReadEnum", key, text, def, "invalid value for " + key + " : " + text);
    }
    void ReadEnumName(const std::string &key, const std::string &text, std::string &name,
                      int defaultIndex, std::span<const std::string_view> names) override {
        const auto v = Lookup("ReadEnumName", key, text, "invalid value for " + key + " : " + text);
        name = v && v->IsText() ? v->Text() : Entry(names, defaultIndex);
    }
    // Without a text answer, the code at defaultIndex is used; an index that is negative or past
    // the end gives an empty name.
    void ReadRefCode(const std::string &key, const std::string &text, std::string &name,
                     int defaultIndex, std::span<const TSBEMRefName> pairs) override {
        const auto v = Lookup("ReadRefCode", key, text, "invalid value for " + key + " : " + text);
        name = v && v->IsText() ? v->Text()
               : defaultIndex >= 0 && static_cast<std::size_t>(defaultIndex) < pairs.size()
                   ? std::string(pairs[static_cast<std::size_t>(defaultIndex)].Code)
                   : std::string();
    }
    int ReadRefIndex(const std::string &key, const std::string &text, int def,
                     std::span<const TSBEMRefName>) override {
        return Int("ReadRefIndex", key, text, def, "invalid value for " + key + " : " + text);
    }
    // Not scripted: the items between the braces, split at commas and trimmed.
    int ReadList(const std::string &text, TAString &items, bool unquote) override {
        // Logged without a key, since this operation receives none and bypasses the script.
        Calls.push_back("ReadList " + text);
        items.clear();
        const auto open = text.find('{');
        const auto close = text.rfind('}');
        // Missing or reversed braces, as in "}{", give 0 items; the list was cleared beforehand,
        // so nothing of the caller's old content remains.
        if (open == std::string::npos || close == std::string::npos || close < open)
            return 0;
        std::string inner = TrimBlanks(text.substr(open + 1, close - open - 1));
        // CutToken takes each item off the front of inner, which ends the loop once inner is
        // empty. "{a, b}" gives inner "a, b", then the items "a" and "b".
        while (!inner.empty()) {
            std::string item = TrimBlanks(CutToken(inner, ","));
            const bool quoted = !item.empty() && (item[0] == '"' || item[0] == '\'');
            // Quotes are removed only when the caller asks for it and the item starts with one;
            // otherwise the trimmed item is kept as it is.
            items.push_back(unquote && quoted ? UnquoteText(item) : item);
        }
        return static_cast<int>(items.size());
    }

    TAString Messages;
    TAString Calls;

private:
    // Returns an empty optional both for an unscripted key and for a failing one; only the failing
    // one adds the message. The call is recorded first, so unscripted keys show up in Calls as
    // well.
    std::optional<Variant> Lookup(const char *operation, const std::string &key,
                                  const std::string &text, const std::string &failure) {
        Calls.push_back(std::string(operation) + " " + key + "=" + text);
        // find rather than operator[], which would insert an empty optional and turn an unscripted
        // key into a failing one.
        const auto it = m_script.find(UpperCase(key));
        if (it == m_script.end())
            return std::nullopt;
        if (!it->second)
            Messages.push_back(failure);
        return it->second;
    }
    // Shared by the integer operations. A scripted value that is not an integer gives def
    // silently, just as an unscripted key does.
    int Int(const char *operation, const std::string &key, const std::string &text, int def,
            const std::string &failure) {
        const auto v = Lookup(operation, key, text, failure);
        return v && v->IsInt() ? v->Int() : def;
    }
    static std::string Entry(std::span<const std::string_view> names, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < names.size()
                   ? std::string(names[static_cast<std::size_t>(index)])
                   : std::string();
    }

    // Three states per upper-cased key: absent (default, silent), present but empty (default with
    // message), present with a value (the answer).
    std::map<std::string, std::optional<Variant>> m_script;
};

// Converts the texts as the engine link's reader does: numbers in the locale-free format, names
// ignoring case, each failure answering the default with its message.
class TTextSBEMReader : public TSBEMDataReaderCustom {
public:
    void AddMessage(const std::string &text) override { Messages.push_back(text); }
    int ReadBool(const std::string &key, const std::string &text, int def) override {
        // The order matters, because the index found is the result: "no" gives 0 and "yes" gives
        // 1. A text such as "1" matches neither and gives def with a message.
        static constexpr std::array<std::string_view, 2> NoYes{"NO", "YES"};
        return ReadEnum(key, text, def, NoYes);
    }
    int ReadInteger(const std::string &key, const std::string &text, int def) override {
        std::int32_t v = 0;
        // Parsing goes into a local, so a failed attempt cannot leak into the result. "1.5" with
        // def 0 returns 0 and adds a message ending in "1.5, set to 0".
        if (TryTextToInt(TrimBlanks(text), v))
            return v;
        AddMessage("invalid integer value for " + key + " : " + text + ", set to " +
                   std::to_string(def));
        return def;
    }
    long double ReadFloat(const std::string &key, const std::string &text,
                          long double def) override {
        long double v = 0;
        if (TryTextToFloat(TrimBlanks(text), v))
            return v;
        AddMessage("invalid float value for " + key + " : " + text + ", set to " +
                   FloatToText(def));
        return def;
    }
    long double ReadOrientation(const std::string &key, const std::string &text, long double def,
                                bool &horizontal) override {
        // The result is def either way; the flag and the message are what distinguish "Horizontal"
        // from other texts.
        horizontal = SameText(text, "Horizontal");
        if (!horizontal)
            AddMessage("invalid value for " + key + " : " + text);
        return def;
    }
    int ReadEnum(const std::string &key, const std::string &text, int def,
                 std::span<const std::string_view> names) override {
        // The first match wins if names repeat. The text is compared without the trimming that
        // numbers get.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (SameText(text, names[i]))
                return static_cast<int>(i);
        AddMessage("invalid value for " + key + " : " + text);
        return def;
    }
    void ReadEnumName(const std::string &key, const std::string &text, std::string &name,
                      int defaultIndex, std::span<const std::string_view> names) override {
        // The default index is passed as def, so a match and a failure share the range check
        // below. For names A and B, an unknown text with defaultIndex 1 gives "B" and a message;
        // with -1 it gives an empty name and a message.
        const int i = ReadEnum(key, text, defaultIndex, names);
        name = i >= 0 && static_cast<std::size_t>(i) < names.size()
                   ? std::string(names[static_cast<std::size_t>(i)])
                   : std::string();
    }
    void ReadRefCode(const std::string &key, const std::string &text, std::string &name,
                     int defaultIndex, std::span<const TSBEMRefName> pairs) override {
        const int i = ReadRefIndex(key, text, defaultIndex, pairs);
        name = i >= 0 && static_cast<std::size_t>(i) < pairs.size()
                   ? std::string(pairs[static_cast<std::size_t>(i)].Code)
                   : std::string();
    }
    int ReadRefIndex(const std::string &key, const std::string &text, int def,
                     std::span<const TSBEMRefName> pairs) override {
        // Only the Code of each pair is compared, and the position in pairs is returned for
        // ReadRefCode to turn back into a code.
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (SameText(text, pairs[i].Code))
                return static_cast<int>(i);
        AddMessage("invalid value for " + key + " : " + text);
        return def;
    }
    // Texts are not parsed here: every call empties the list and adds no message.
    int ReadList(const std::string &, TAString &items, bool) override {
        items.clear();
        return 0;
    }

    TAString Messages;
};

} // namespace calv::test
