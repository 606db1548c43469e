// Name checking against the manifest (see name_check.h).
#include "name_check.h"

#include <algorithm>
#include <regex>
#include <set>

namespace manifest {

namespace {

// Turns "%d" families into concrete file names, picks asset-like strings out of C++ source text,
// and says whether such a string is covered. Expansion recurses: the leftmost "%d" becomes one
// number of the current range, and the filled pattern goes one level deeper until no placeholder
// or no range is left. problemWith takes one of two routes after the check for files the game
// writes: a literal without '%' is looked up in a set of the full expansion, while one with '%' is
// matched against a regular expression made from the family's pattern and its fixed numbers are
// compared with the range ends.
void expandFrom(const std::string& pattern, const std::vector<std::pair<int, int>>& ranges, std::size_t level,
                std::vector<std::string>& out) {
    const std::size_t at = pattern.find("%d");
    // Spare ranges are ignored, and spare placeholders stay in the name as "%d".
    if (at == std::string::npos || level >= ranges.size()) {
        out.push_back(pattern);
        return;
    }
    // Both ends count, so "a%d_%d" with ranges 1-2 and 5-6 gives a1_5, a1_6, a2_5, a2_6; a range
    // whose first exceeds its second gives no names.
    for (int n = ranges[level].first; n <= ranges[level].second; ++n) {
        std::string filled = pattern;
        filled.replace(at, 2, std::to_string(n));
        expandFrom(filled, ranges, level + 1, out);
    }
}

bool hasAssetExtension(const std::string& s) {
    static const char* extensions[] = {".png", ".mp3", ".m4a", ".plist", ".json", ".atlas"};
    for (const char* e : extensions) {
        const std::string ext = e;
        // Strictly longer, so a bare ".png" is not an asset name.
        if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0) return true;
    }
    return false;
}

std::string escapeForRegex(const std::string& s) {
    static const std::string special = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : s) {
        // Without the backslash the dot of ".png" would match other characters too.
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::vector<std::string> expand(const Family& family) {
    std::vector<std::string> out;
    expandFrom(family.pattern, family.ranges, 0, out);
    return out;
}

std::vector<std::string> allNames() {
    std::vector<std::string> names;
    for (const Family& f : families())
        for (std::string& n : expand(f))
            names.push_back(std::move(n));
    return names;
}

std::vector<std::string> assetLiterals(const std::string& src) {
    std::vector<std::string> found;
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
            // Raw string R"delim( ... )delim"
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // R"x(a.png)x" has the delimiter x, so its text ends at )x" and a lone quote inside
            // does not close it.
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = src.find(close, open);
            if (end == std::string::npos) break;
            const std::string text = src.substr(open + 1, end - open - 1);
            if (hasAssetExtension(text)) found.push_back(text);
            i = end + close.size();
        } else if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            for (; j < n && src[j] != c && src[j] != '\n'; ++j) {
                if (src[j] == '\\' && j + 1 < n) {
                    // Taking the character after the backslash here keeps an escaped quote from
                    // ending the literal.
                    const char e = src[++j];
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    text += src[j];
                }
            }
            // Character literals are scanned too, so that the quote in '"' does not open a string,
            // but they are not collected.
            if (c == '"' && hasAssetExtension(text)) found.push_back(text);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return found;
}

std::string problemWith(const std::string& literal) {
    if (std::find(writtenByGame().begin(), writtenByGame().end(), literal) != writtenByGame().end())
        return {};
    if (literal.find('%') == std::string::npos) {
        // Built on the first call and kept, so later lookups do not expand the families again.
        static const std::set<std::string> names = [] {
            const std::vector<std::string> all = allNames();
            return std::set<std::string>(all.begin(), all.end());
        }();
        return names.count(literal) ? std::string() : "\"" + literal + "\" is not in the manifest";
    }
    // A pattern: each "%d" of a family may stay a placeholder or be fixed to a number in its range.
    std::string outOfRange;
    for (const Family& f : families()) {
        if (f.ranges.empty()) continue;
        std::string expression;
        std::size_t start = 0, at;
        while ((at = f.pattern.find("%d", start)) != std::string::npos) {
            // A family "HalfNail1_%d.png" becomes HalfNail1_(%d|[0-9]+)\.png, with one group per
            // placeholder.
            expression += escapeForRegex(f.pattern.substr(start, at - start)) + "(%d|[0-9]+)";
            start = at + 2;
        }
        expression += escapeForRegex(f.pattern.substr(start));
        std::smatch m;
        if (!std::regex_match(literal, m, std::regex(expression))) continue;
        bool inRange = true;
        // Group 0 is the whole match, so group g belongs to ranges[g - 1].
        for (std::size_t g = 1; g < m.size() && g - 1 < f.ranges.size(); ++g) {
            if (m[g].str() == "%d") continue;
            const int v = std::stoi(m[g].str());
            if (v < f.ranges[g - 1].first || v > f.ranges[g - 1].second) {
                inRange = false;
                // Kept rather than returned, because a later family of the same shape may still
                // accept the literal.
                outOfRange = "\"" + literal + "\" fixes number " + std::to_string(g) + " of \"" + f.pattern +
                             "\" to " + m[g].str() + ", outside " + std::to_string(f.ranges[g - 1].first) +
                             "-" + std::to_string(f.ranges[g - 1].second);
            }
        }
        if (inRange) return {};
    }
    if (!outOfRange.empty()) return outOfRange;
    return "the pattern \"" + literal +
           "\" matches no family of the manifest (only %d placeholders are known)";
}

} // namespace manifest
