// The pack's entry list and recipe reading (see pack.h).
#include "pack.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace assetgen {

// Loads recipes and collects the jobs that make resource files. table() splits into rows what
// text() returns, and picture() wraps a drawing function in a canvas and passes it to add(), so
// the duplicate check covers pictures too. Adding an entry draws nothing; the work happens when
// its make function is called.
std::string Recipes::text(const std::string& file) const {
    std::ifstream in(dir / file);
    if (!in) throw std::runtime_error("cannot read recipe " + (dir / file).string());
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<Recipes::Row> Recipes::table(const std::string& file, std::size_t minFields) const {
    std::istringstream in(text(file));
    std::vector<Row> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        Row row;
        row.line = number;
        std::size_t start = 0;
        // Empty fields are kept and count towards minFields: "a", tab, tab, "b" gives three
        // fields, the middle one empty.
        while (true) {
            const std::size_t tab = line.find('\t', start);
            row.fields.push_back(
                line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (row.fields.size() < minFields)
            throw std::runtime_error((dir / file).string() + ":" + std::to_string(number) + ": expected " +
                                     std::to_string(minFields) + " tab-separated fields");
        rows.push_back(std::move(row));
    }
    return rows;
}

void Pack::add(std::string file, std::function<void(const std::filesystem::path&)> make) {
    // A new name starts at 0, so only a second add() throws. The name must be read here, before
    // the next line moves it away.
    if (seen_[file]++ > 0) throw std::logic_error("two recipes write " + file);
    entries_.push_back(Entry{std::move(file), std::move(make)});
}

void Pack::picture(std::string file, int width, int height, std::function<void(Canvas&)> draw) {
    // Everything is captured by value because the job runs after picture() has returned.
    add(std::move(file), [width, height, draw = std::move(draw)](const std::filesystem::path& target) {
        Canvas canvas(width, height);
        draw(canvas);
        canvas.writePng(target);
    });
}

// Fills the "%d" fields of a game file-name pattern in order.
static std::string fillNumbers(const char* pattern, std::initializer_list<int> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (const char* p = pattern; *p; ++p) {
        // "Pattern%d_%d.png" with 3 and 7 gives "Pattern3_7.png"; a "%d" left over once the
        // numbers run out is copied as it stands.
        if (p[0] == '%' && p[1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string numbered(const char* pattern, int n) {
    return fillNumbers(pattern, {n});
}
std::string numbered(const char* pattern, int n, int m) {
    return fillNumbers(pattern, {n, m});
}

} // namespace assetgen
