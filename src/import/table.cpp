/*
 * Reads a delimited text table and imports chosen columns of it as observations. readtable opens
 * the file and reads it in growing parts; parsebytes brings each part to UTF-8 and parsetext
 * splits it, with RecordReader, into a header of column names and rows of cells kept column by
 * column. A part cut short of the file's end that has not yet been refused returns RanOut, and the
 * next, larger part is parsed again from the start. importtable then takes the key, value and
 * optional divisor columns of a Table, reads each row's cells, and calls loadrecords only when the
 * whole table is accepted.
 */
#include "import/table.h"

#include "import/importer.h"
#include "state/appstate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace morvik {

namespace {

// Quotes inside name are not doubled.
std::string quotedname(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string at(const std::string& source, std::size_t line) {
    return source + ": line " + std::to_string(line) + ": ";
}

std::string at(const std::string& source, std::size_t line, std::string_view column) {
    return source + ": line " + std::to_string(line) + ", column " + quotedname(column) + ": ";
}

// Only spaces and tabs are trimmed; text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The delimiter that the header line uses most, outside quotes; 0 for none.
// On a tie tab wins, then semicolon: their files may hold commas in numbers.
char finddelimiter(std::string_view text) {
    // Only the first line is counted: the loop breaks at the first line end outside quotes. For
    // "a;b,c" semicolons and commas tie at 1, so ';' is chosen.
    std::size_t tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    // With no delimiter parsetext refuses the text, so a table of one column cannot be read.
    if (tabs == 0 && semicolons == 0 && commas == 0) return 0;
    if (tabs >= semicolons && tabs >= commas) return '\t';
    return semicolons >= commas ? ';' : ',';
}

// quoted: the field began with a quote; a quoted empty field is content, and only quoted cells may
// group digits with commas.
struct Field {
    std::string text;
    bool quoted = false;
};

// Done: the table is complete. Fault: error is set. RanOut: the cut text ended before the table
// could be judged, so more of the file must be read.
enum class Stop { Done, Fault, RanOut };

// Reads the records of RFC 4180 text one at a time: fields split by the
// delimiter, records by CR LF, LF or a lone CR, a quoted field holding any
// of them and "" for a quote.
class RecordReader {
  public:
    // The reader keeps a view, so text must outlive it.
    RecordReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

    bool atend() const { return pos_ >= text_.size(); }
    std::size_t line() const { return line_; }

    // The next record's fields into fields; its first line into start. A
    // fault names the field it is in, counted from 0, in faultfield.
    std::optional<std::string> next(std::vector<Field>& fields, std::size_t& start,
                                    std::size_t& faultfield) {
        // Fields left from an earlier record are reused so that their strings keep their capacity;
        // the resize at the end drops any beyond this record's count.
        start = line_;
        std::size_t count = 0;
        for (;;) {
            if (count == fields.size()) fields.emplace_back();
            Field& f = fields[count];
            f.text.clear();
            // A field is quoted only when the quote is its very first character; a quote after a
            // blank is read as plain text.
            f.quoted = pos_ < text_.size() && text_[pos_] == '"';
            faultfield = count;
            ++count;
            if (f.quoted) {
                if (auto fault = readquoted(f.text)) return fault;
            } else {
                const std::size_t end = text_.find_first_of(stops(), pos_);
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
                f.text.assign(text_.substr(pos_, stop - pos_));
                pos_ = stop;
            }
            // A delimiter just before a line end leaves one more, empty, field.
            if (pos_ < text_.size() && text_[pos_] == delimiter_) {
                ++pos_;
                continue;
            }
            // Otherwise the field ended at a line end or at the end of the text.
            endline();
            fields.resize(count);
            return std::nullopt;
        }
    }

  private:
    std::string_view stops() const {
        return delimiter_ == '\t'  ? std::string_view("\t\r\n")
               : delimiter_ == ';' ? ";\r\n"
                                   : ",\r\n";
    }

    // Past a line end at pos_, if any.
    void endline() {
        if (pos_ >= text_.size()) return;
        // CR LF counts as one line end, as nextline does for data files.
        pos_ += text_.substr(pos_, 2) == "\r\n" ? 2 : 1;
        ++line_;
    }

    // pos_ is at the opening quote. Each stretch up to the next quote is appended; a doubled quote
    // adds one quote and reading goes on. An unclosed quote moves pos_ to the end so that the
    // reader stops.
    std::optional<std::string> readquoted(std::string& out) {
        std::size_t from = pos_ + 1;
        for (;;) {
            const std::size_t quote = text_.find('"', from);
            const std::string_view part =
                text_.substr(from, quote == std::string_view::npos ? text_.npos : quote - from);
            countlines(part);
            if (quote == std::string_view::npos) {
                pos_ = text_.size();
                return "the quote is not closed";
            }
            out.append(part);
            if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
                out += '"';
                from = quote + 2;
                continue;
            }
            pos_ = quote + 1;
            // After the closing quote only the delimiter, a line end or the end of the text may
            // follow.
            if (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\r' &&
                text_[pos_] != '\n')
                return "text follows the closing quote";
            return std::nullopt;
        }
    }

    // Line ends inside a quoted field are counted as endline counts them, so the lines given for
    // later records stay right; a CR before LF is not counted on its own.
    void countlines(std::string_view part) {
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i] == '\n' ||
                (part[i] == '\r' && (i + 1 == part.size() || part[i + 1] != '\n')))
                ++line_;
    }

    std::string_view text_;
    char delimiter_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

// A line of delimiters alone, such as ",,", or a blank line, is skipped as a row.
bool allempty(const std::vector<Field>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const Field& f) { return f.text.empty() && !f.quoted; });
}

// Names are trimmed and must be non-empty and unique; every column starts with no kind and no
// cells.
std::optional<std::string> takeheader(Table& t, const std::vector<Field>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name(trimmed(fields[i].text));
        if (name.empty())
            return at(t.source, 1) + "column " + std::to_string(i + 1) + " has no name";
        for (const TableColumn& c : t.columns)
            if (c.name == name)
                return at(t.source, 1) + "the column name " + quotedname(name) + " is repeated";
        t.columns.push_back({name, ColumnKind::Unknown, {}});
    }
    return std::nullopt;
}

std::string fieldcount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " field" : " fields");
}

// The table in UTF-8 text. With cut, the text is the start of a longer file,
// ending at a line end: running out of it before the row limit is RanOut.
Stop parsetext(std::string_view text, Table& t, std::string& error, bool cut) {
    if (text.find('\0') != std::string_view::npos) {
        // The line is found by counting LF bytes before the first NUL.
        const auto line = std::count(text.begin(), text.begin() + text.find('\0'), '\n') + 1;
        error = at(t.source, static_cast<std::size_t>(line)) +
                "a NUL character: this is not a text table";
        return Stop::Fault;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = t.source + ": the file is empty";
        return Stop::Fault;
    }
    const char delimiter = finddelimiter(text);
    if (delimiter == 0) {
        error = at(t.source, 1) + "no comma, semicolon or tab separates the column names";
        return Stop::Fault;
    }
    RecordReader reader(text, delimiter);
    std::vector<Field> fields;
    std::size_t start = 0;
    std::size_t faultfield = 0;
    if (auto fault = reader.next(fields, start, faultfield)) {
        error = at(t.source, start) + *fault;
        // In a cut text an unclosed quote in the header may be the cut's doing, so more is read;
        // readtable clears the error set here before the next try.
        return cut ? Stop::RanOut : Stop::Fault;
    }
    if (auto fault = takeheader(t, fields)) {
        error = *fault;
        return Stop::Fault;
    }
    const std::size_t width = t.columns.size();
    while (!reader.atend()) {
        if (auto fault = reader.next(fields, start, faultfield)) {
            // With cut any row fault may come from the cut, so the fault is left to a later,
            // longer read to report.
            if (cut) return Stop::RanOut;
            // A field beyond the header's width has no column name and is named by its place,
            // counted from 1.
            const std::string column = faultfield < width
                                           ? t.columns[faultfield].name
                                           : "field " + std::to_string(faultfield + 1);
            error = at(t.source, start, column) + *fault;
            return Stop::Fault;
        }
        if (allempty(fields)) continue;
        if (fields.size() != width) {
            error = at(t.source, start) + fieldcount(fields.size()) + " where the header has " +
                    std::to_string(width);
            return Stop::Fault;
        }
        // This limit refuses a huge file within its first part, whereas running out of a cut text
        // only asks for more.
        if (t.rows() == MAXOBS) {
            error = at(t.source, start) + "the table holds more than 32,767 rows";
            return Stop::Fault;
        }
        for (std::size_t c = 0; c < width; ++c) {
            // The moved-from strings are cleared when next reuses them.
            t.columns[c].cells.push_back(std::move(fields[c].text));
            t.columns[c].quoted.push_back(fields[c].quoted);
        }
        // The row's first line, for messages from importtable.
        t.lines.push_back(start);
    }
    // Even if every row of a cut text parses, the rest of the file is unseen.
    if (cut) return Stop::RanOut;
    if (t.rows() == 0) {
        error = t.source + ": the table has a header but no rows";
        return Stop::Fault;
    }
    return Stop::Done;
}

// The byte-order marks that decodeutf8text reads as UTF-16.
bool isutf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The start of a longer file ends at its last line end, so that no character
// nor row is cut; UTF-16 is cut so after decoding.
Stop parsebytes(std::string_view bytes, TableRead& r, bool cut) {
    // A cut before decoding falls after the last LF byte, which never lies inside a UTF-8 or
    // Windows-1252 character; with no LF the text becomes empty. A cut in UTF-16 could split a
    // code unit, so that text is cut after decoding instead.
    if (cut && !isutf16(bytes)) bytes = bytes.substr(0, bytes.rfind('\n') + 1);
    std::string converted;
    // In a cut text broken UTF-16 may be the cut's doing, and decodeutf8text leaves bytes as what
    // came before it.
    if (!decodeutf8text(bytes, converted) && !cut) {
        const auto line = std::count(bytes.begin(), bytes.end(), '\n') + 1;
        r.error =
            at(r.table.source, static_cast<std::size_t>(line)) + "the text is not valid UTF-16";
        return Stop::Fault;
    }
    if (cut) bytes = bytes.substr(0, bytes.rfind('\n') + 1);
    // A part with no whole line gives nothing to judge yet.
    if (cut && bytes.empty()) return Stop::RanOut;
    const Stop stop = parsetext(bytes, r.table, r.error, cut);
    // Any stop but Done keeps only source, so a retry starts from no columns and a refused read
    // hands back an empty table.
    if (stop != Stop::Done) r.table = Table{std::move(r.table.source), {}, {}};
    return stop;
}

// Closes a descriptor when the scope ends.
struct FdCloser {
    int fd;
    ~FdCloser() {
        // A failed open leaves a negative fd, which is not closed.
        if (fd >= 0) ::close(fd);
    }
};

// Reads on until bytes holds want bytes or the file ends; false on a read error.
bool readupto(int fd, std::string& bytes, std::size_t want) {
    // Appends to the bytes already read, so each call continues where the last stopped.
    // Interrupted reads are retried, and an end of file before want is not an error.
    std::size_t have = bytes.size();
    bytes.resize(want);
    while (have < want) {
        const ssize_t n = ::read(fd, bytes.data() + have, want - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return true;
}

} // namespace

TableRead parsetable(std::string_view bytes, std::string source) {
    TableRead r;
    r.table.source = std::move(source);
    // Uncut: the text is the whole file, so the parse never returns RanOut.
    parsebytes(bytes, r, false);
    return r;
}

TableRead readtable(const std::string& path) {
    TableRead r;
    r.table.source = path;
    // Not blocking: a FIFO would otherwise wait here for a writer.
    const FdCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    // errno comes from whichever of open or fstat failed.
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        r.error = path + ": " + std::strerror(errno);
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.error = path + ": this is a folder, not a table";
        return r;
    }
    // FIFOs, devices and sockets are refused here, after the non-blocking open.
    if (!S_ISREG(st.st_mode)) {
        r.error = path + ": this is not a regular file";
        return r;
    }
    // A file is read a part at a time, so that the row limit refuses a huge
    // one without reading it all; each larger part starts the parse again.
    std::string bytes;
    // Parts of 4 MiB, then 16 MiB, then 64 MiB, which is MAXFILEBYTES and the last try. bytes
    // keeps what is already read, so each part reads only the rest.
    for (std::size_t part = std::size_t{4} << 20;; part *= 4) {
        const std::size_t want = std::min(part, MAXFILEBYTES);
        // One byte more than the part tells whether the file goes on beyond it.
        if (!readupto(file.fd, bytes, want + 1)) {
            r.error = path + ": " + std::strerror(errno);
            return r;
        }
        const bool cut = bytes.size() > want;
        // A RanOut from a header fault leaves an error that must not outlive the retry.
        r.error.clear();
        const Stop stop = parsebytes(std::string_view(bytes).substr(0, want), r, cut);
        if (stop != Stop::RanOut) return r;
        // parsebytes returns RanOut only for a cut text, so here the file is longer than
        // MAXFILEBYTES.
        if (want == MAXFILEBYTES) {
            r.error = path + ": the file is too large to be a table";
            return r;
        }
    }
}

std::string variabletitle(const Variable& v) {
    // Without a divisor the title is the value column's name. With one, value "cases", per
    // "people" and scale 100000 give "cases per 100,000 people"; scale 1 gives "cases per people".
    if (v.per.empty()) return v.value;
    std::string scale;
    if (v.scale != 1) {
        std::array<char, 400> buf{};
        const auto [end, ec] =
            std::to_chars(buf.data(), buf.data() + buf.size(), v.scale, std::chars_format::fixed);
        scale.assign(buf.data(), end);
        // Thousands grouped in a whole number, as a reader says it: 100,000.
        if (scale.find_first_not_of("0123456789") == std::string::npos)
            for (auto i = static_cast<std::ptrdiff_t>(scale.size()) - 3; i > 0; i -= 3)
                scale.insert(static_cast<std::size_t>(i), ",");
        scale += ' ';
    }
    return v.value + " per " + scale + v.per;
}

// The markers are compared after trimming, case as written.
bool ismissing(std::string_view cell) {
    const std::string_view t = trimmed(cell);
    return t.empty() || t == "NA" || t == "NaN" || t == "-" || t == ".." || t == "(X)";
}

namespace {

// Digits grouped by commas in threes ("5,024,279.5"), without the commas;
// nullopt when the text is not grouped so.
std::optional<std::string> ungrouped(std::string_view text) {
    std::string bare;
    // A leading sign is kept; everything from the point on is appended unchanged, and readvalue
    // later decides whether the result is a number.
    std::size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    bare.assign(text.substr(0, i));
    const std::size_t point = std::min(text.find('.'), text.size());
    std::size_t group = 0;
    bool comma = false;
    for (; i < point; ++i) {
        if (text[i] == ',') {
            // The first group has 1 to 3 characters, each later one exactly 3: "1234,567" and
            // "1,00" are refused.
            if (group == 0 || (comma && group != 3) || (!comma && group > 3)) return std::nullopt;
            comma = true;
            group = 0;
        } else {
            bare += text[i];
            ++group;
        }
    }
    // At least one comma, and the last group before the point has three: "5,024,279.5" gives
    // "5024279.5".
    if (!comma || group != 3) return std::nullopt;
    bare.append(text.substr(point));
    return bare;
}

enum class Cell { Number, Missing, Fault };

// A value cell: a number, missing, or a fault for the message.
Cell readcell(const TableColumn& c, std::size_t row, double& value, std::string& fault) {
    const std::string_view text = trimmed(c.cells[row]);
    if (ismissing(text)) return Cell::Missing;
    const auto refused = readvalue(text, value);
    if (!refused) return Cell::Number;
    // Grouped digits are read only from a quoted cell and only after a "not a number" fault, so a
    // value out of range keeps its own fault; when the ungrouped text also fails, "not a number"
    // is reported.
    if (*refused == "not a number" && row < c.quoted.size() && c.quoted[row])
        if (const auto bare = ungrouped(text); bare && !readvalue(*bare, value))
            return Cell::Number;
    fault = std::string(*refused);
    return Cell::Fault;
}

const TableColumn* findcolumn(const Table& t, const std::string& name) {
    const auto found = std::find_if(t.columns.begin(), t.columns.end(),
                                    [&name](const TableColumn& c) { return c.name == name; });
    // Names are unique by takeheader, so the first match is the only one.
    return found == t.columns.end() ? nullptr : &*found;
}

TableImport refused(std::string message) {
    return {false, std::move(message), {}};
}

std::string columnlist(const Table& t) {
    std::string names;
    for (const TableColumn& c : t.columns)
        names += (names.empty() ? "" : ", ") + c.name;
    return names;
}

} // namespace

TableImport importtable(AppState& s, const Table& t, const Variable& v, std::string_view title) {
    // An empty per means no divisor; an empty key or value name never matches, as every header
    // name is non-empty.
    for (const std::string* name : {&v.key, &v.value, &v.per})
        if ((name != &v.per || !name->empty()) && findcolumn(t, *name) == nullptr)
            return refused(t.source + ": there is no column " + quotedname(*name) +
                           "; the columns: " + columnlist(t));
    const TableColumn& keys = *findcolumn(t, v.key);
    const TableColumn& values = *findcolumn(t, v.value);
    const TableColumn* per = v.per.empty() ? nullptr : findcolumn(t, v.per);
    std::vector<Record> records;
    records.reserve(t.rows());
    TableImport result;
    // The keys are views into t's cells. A key is taken before the row's value is read, so a
    // duplicate is refused even among rows that are left out; keys are compared untrimmed, so " a"
    // and "a" differ.
    std::unordered_map<std::string_view, std::size_t> seen(t.rows());
    bool nonzeroper = false;
    bool anyper = false;
    for (std::size_t row = 0; row < t.rows(); ++row) {
        const std::size_t line = t.lines[row];
        const std::string& key = keys.cells[row];
        // Only the test is trimmed: the record keeps the key as written.
        if (trimmed(key).empty())
            return refused(at(t.source, line, keys.name) + "the key is empty");
        if (const auto [first, fresh] = seen.emplace(key, line); !fresh)
            return refused(at(t.source, line, keys.name) + "the key " + quotedname(key) +
                           " is also on line " + std::to_string(first->second));
        double value = 0;
        double divisor = 1;
        std::string fault;
        Cell cell = readcell(values, row, value, fault);
        if (cell == Cell::Fault) return refused(at(t.source, line, values.name) + fault);
        if (per != nullptr) {
            const Cell percell = readcell(*per, row, divisor, fault);
            if (percell == Cell::Fault) return refused(at(t.source, line, per->name) + fault);
            // anyper and nonzeroper tell a divisor column of zeros alone apart from one with no
            // numbers at all, which ends as "every row is left out" instead.
            anyper = anyper || percell == Cell::Number;
            nonzeroper = nonzeroper || (percell == Cell::Number && divisor != 0);
            // A missing or zero divisor leaves the row out, as a missing value does.
            if (percell == Cell::Missing || divisor == 0) cell = Cell::Missing;
        }
        if (cell == Cell::Missing) {
            result.leftout.push_back(key);
            continue;
        }
        if (per != nullptr) {
            // For example 250 over 50000 with scale 100000 gives 500. The quotient is checked
            // against the classable range and its fault is laid on the divisor column.
            value = value / divisor * v.scale;
            if (const auto bad = valuefault(value))
                return refused(at(t.source, line, per->name) + "the ratio: " + std::string(*bad));
        }
        records.push_back({key, value});
    }
    if (per != nullptr && anyper && !nonzeroper)
        return refused(t.source + ": column " + quotedname(per->name) + ": every value is zero");
    if (records.empty())
        return refused(t.source + ": every row is left out: no value to class in column " +
                       quotedname(values.name));
    // s is changed only here, so every refusal above leaves it as it was; rows are at most MAXOBS
    // and records at least one, as loadrecords needs.
    loadrecords(s, records, title, true);
    result.done = true;
    result.message = std::to_string(records.size()) + " observations imported; " +
                     std::to_string(result.leftout.size()) + " rows left out";
    return result;
}

} // namespace morvik
