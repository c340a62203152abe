// Every format on the shipped samples by every method, against what the
// windows show, print and save for the same classing.

#include "casename.h"
#include "classing/fit.h"
#include "cli/options.h"
#include "invoke.h"
#include "output/listing.h"
#include "output/results.h"
#include "state/numforms.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace morvik::cli {
namespace {

// One parameter of the suite: a shipped sample, the method word given to the command line, and
// that method's number for classinwindows, which is its 1-based place in the method list (equal 1
// up to user 5).
struct SampleCase {
    std::string name;
    std::string file;
    std::string method;
    int methodnumber;
    std::vector<double> limits; // user-defined: low, high, low, high, ...
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

    // With no user limits the classing uses 5 classes; otherwise there is one class per low/high
    // pair, so the six limits of each user case give 3.
    int classes() const { return limits.empty() ? 5 : static_cast<int>(limits.size() / 2); }
    std::string title() const { return "Sample " + name; }
    // Builds the command line for one format; user limits go as comma-separated low:high pairs, so
    // {1, 5, 6, 20, 21, 60} becomes "1:5,6:20,21:60".
    std::vector<std::string> args(const std::string& format) const {
        std::vector<std::string> a{sample(file), "-m", method, "-f", format, "-t", title()};
        if (limits.empty()) return a;
        std::string list;
        // Steps two at a time and reads limits[i + 1], so limits must hold an even count.
        for (std::size_t i = 0; i < limits.size(); i += 2)
            list += (i ? "," : "") + numbertext(limits[i]) + ":" + numbertext(limits[i + 1]);
        a.insert(a.end(), {"--limits", list});
        return a;
    }
    // Seventeen significant digits let any double read back to the same value, so the command line
    // classes with exactly the limits the windows get; 5e6 prints as "5000000".
    static std::string numbertext(double x) {
        std::ostringstream text;
        text.precision(17);
        text << x;
        return text.str();
    }
};

// Three files by five methods make fifteen cases named file_method, such as "states_user"; only
// the user method takes the limit row with the same index as its file.
std::vector<SampleCase> samplecases() {
    const std::vector<std::pair<std::string, std::string>> files{
        {"states", "us-states-population-2020.txt"},
        {"change", "us-states-population-change-2010-2020.txt"},
        {"seats", "us-house-seats-2020.txt"}};
    const std::vector<std::vector<double>> userlimits{
        {0, 5e6, 5000001, 2e7, 20000001, 4e7}, {-5, 0, 0.1, 10, 10.1, 20}, {1, 5, 6, 20, 21, 60}};
    const std::vector<std::string> methods{"equal", "quantiles", "stdev", "minvar", "user"};
    std::vector<SampleCase> cases;
    for (std::size_t f = 0; f < files.size(); ++f)
        for (std::size_t m = 0; m < methods.size(); ++m)
            cases.push_back({files[f].first + "_" + methods[m], files[f].second, methods[m],
                             static_cast<int>(m + 1),
                             methods[m] == "user" ? userlimits[f] : std::vector<double>{}});
    return cases;
}

// windows() classes the sample the way the windows do; output() runs the command line and returns
// what it prints, failing the test without stopping it when the exit code is wrong.
class Samples : public TempFolder, public testing::WithParamInterface<SampleCase> {
  protected:
    std::unique_ptr<AppState> windows() const {
        const SampleCase& c = GetParam();
        return classinwindows(sample(c.file), c.title(), c.classes(), c.methodnumber, c.limits);
    }
    std::string output(const std::string& format) const {
        const Ran r = invoke(GetParam().args(format));
        EXPECT_EQ(r.code, EXIT_DONE) << r.err;
        return r.out;
    }
    // Ends every text with a newline, the last one too; no texts give an empty string.
    static std::string lines(const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& t : texts)
            joined += t + "\n";
        return joined;
    }
};

// Both the file written with -o and the text printed without it must match, byte for byte, the
// file the windows save.
TEST_P(Samples, ResultsAreWhatSaveWrites) {
    const std::string saved = (dir / "saved.csv").string();
    ASSERT_EQ(saveresults(*windows(), saved).status, SaveStatus::Saved);
    const std::string written = (dir / "written.csv").string();
    std::vector<std::string> args = GetParam().args("results");
    args.insert(args.end(), {"-o", written});
    const Ran r = invoke(args);
    ASSERT_EQ(r.code, EXIT_DONE) << r.err;
    EXPECT_EQ(slurp(written), slurp(saved));
    EXPECT_EQ(output("results"), slurp(saved));
}

TEST_P(Samples, ReportIsWhatPrintSends) {
    EXPECT_EQ(output("report"), lines(reportlines(*windows())));
}

// Expected text: the title, the listing lines, a blank line, then four statistic lines whose
// labels each take eight characters.
TEST_P(Samples, ListingIsWhatListDataShows) {
    const auto s = windows();
    const StatCaptions stats = statcaptions(*s);
    EXPECT_EQ(output("listing"), s->title + "\n" + lines(listinglines(*s)) + "\nMinimum " +
                                     stats.minimum + "\nMaximum " + stats.maximum + "\nMean    " +
                                     stats.mean + "\nStan Dev" + stats.stdev + "\n");
}

// Doubles are compared with exact equality, so the JSON must carry every digit; AppState arrays
// count from 1 while JSON arrays count from 0.
TEST_P(Samples, JsonHoldsTheClassingExactly) {
    const auto s = windows();
    const nlohmann::json j = nlohmann::json::parse(output("json"));
    EXPECT_EQ(j.size(), 5u);
    EXPECT_EQ(j["title"], s->title);
    EXPECT_EQ(j["method"], s->methodname);
    const FitStats fit = fitstats(*s);
    EXPECT_EQ(j["fit"]["gvf"].get<double>(), fit.gvf);
    EXPECT_EQ(j["fit"]["tai"].get<double>(), fit.tai);
    EXPECT_EQ(j["fit"]["noclass"], fit.unclassed);
    ASSERT_EQ(j["classes"].size(), static_cast<std::size_t>(s->nclasses));
    for (int n = 1; n <= s->nclasses; ++n) {
        const auto& c = j["classes"][static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(c["low"].get<double>(), s->classlow[n]) << n;
        EXPECT_EQ(c["high"].get<double>(), s->classhigh[n]) << n;
        EXPECT_EQ(c["count"], s->classcount[n]) << n;
    }
    ASSERT_EQ(j["observations"].size(), static_cast<std::size_t>(s->nobs));
    for (int n = 1; n <= s->nobs; ++n) {
        const auto& o = j["observations"][static_cast<std::size_t>(n - 1)];
        // readname gives the fitted form of a name, so the JSON name is fitted before comparing.
        EXPECT_EQ(fitname(o["name"].get<std::string>()), readname(*s, n)) << n;
        EXPECT_EQ(o["value"].get<double>(), s->obsvalue[n]) << n;
        EXPECT_EQ(o["class"], s->obsclass[n]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Samples, testing::ValuesIn(samplecases()), CaseName{});

struct CompareCase {
    std::string name;
    std::string file;
    friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }
};

class CompareSamples : public testing::TestWithParam<CompareCase> {};

// Every cell is the fit of the classing the windows make with that number of
// classes and method; the mark is the fewest Minimum Variance classes that
// reach 0.80.
TEST_P(CompareSamples, EveryCellIsTheWindowsClassing) {
    const std::string path = sample(GetParam().file);
    std::string want = "classes,equal,quantiles,stdev,minvar,mark\n";
    bool marked = false;
    // minvar ends each row holding the fourth method's fit, Minimum Variance, which decides the
    // mark. If that fit is 0.75 with 2 classes and 0.85 with 3, row 3 ends ",*" and every later
    // row ends with a bare comma, because marked stays true.
    for (int k = 1; k <= MAXCLASSES; ++k) {
        want += std::to_string(k);
        double minvar = 0;
        for (int method = 1; method <= 4; ++method) {
            minvar = fitstats(*classinwindows(path, "", k, method)).gvf;
            // Each cell is the fit written with four decimals.
            want += "," + fixedform(minvar, 4);
        }
        const bool mark = !marked && minvar >= 0.8;
        marked = marked || mark;
        want += mark ? ",*\n" : ",\n";
    }
    // Without -m the compare run covers all four methods itself.
    const Ran r = invoke({path, "--compare"});
    EXPECT_EQ(r.code, EXIT_DONE) << r.err;
    EXPECT_EQ(r.out, want);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CompareSamples,
                         testing::Values(CompareCase{"states", "us-states-population-2020.txt"},
                                         CompareCase{"change",
                                                     "us-states-population-change-2010-2020.txt"},
                                         CompareCase{"seats", "us-house-seats-2020.txt"}),
                         CaseName{});

} // namespace
} // namespace morvik::cli
