// The seeded mutation driver: runs every seed of a target's corpus folder,
// then N mutations of them, through the target, deterministic from --seed.
// Built with the program's compiler under AddressSanitizer and
// UndefinedBehaviorSanitizer, a fault ends the process; the input that
// caused it is written to fuzz-crash-<target> (in the working folder) and
// repeats with --replay.
//
//   fuzz_readers --corpus DIR [--runs N] [--seed S] [--max-len N] [TARGET...]
//   fuzz_readers --replay TARGET FILE...
#include "FuzzTargets.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only when the sanitizer header is found, so the death callback is registered only in
// builds that have it.
#define KXU_HAS_SANITIZER_CALLBACK 1
#endif
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// The target and input being run, set by run() for the abort and sanitizer callbacks; currentInput
// is null outside a run, so a fault then saves nothing.
const char* currentTarget = nullptr;
const Bytes* currentInput = nullptr;

// Writes the input in flight to fuzz-crash-<target> in the working folder, replacing any earlier
// one, and prints the command that replays it.
void saveCurrentInput()
{
    if (!currentTarget || !currentInput)
        return;
    const std::string name = std::string("fuzz-crash-") + currentTarget;
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(currentInput->data(), 1, currentInput->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz_readers: the input is in %s (repeat: fuzz_readers --replay %s %s)\n", name.c_str(),
                     currentTarget, name.c_str());
    }
}

// SIGABRT handler: saves the input, then restores the default action before aborting again, so the
// second abort ends the process instead of coming back here.
extern "C" void onAbort(int)
{
    saveCurrentInput();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// An unreadable file gives an empty input rather than an error.
Bytes readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

// Pieces of text that the readers of numbers and lines meet.
const char* const Tokens[] = {"\r\n", "\n", "\r", ",", ", ", "\t", "\"", "0", "-0", "1e308", "-1e308", "1e-320",
                              "nan", "inf", "-inf", "NaN", "99999999999999999999", "2147483648", "-2147483649",
                              "65535", "32768", "0x10", ".", "e", "+", " ", "RX410", "S/N:", "\xef\xbb\xbf", "\xff\xfe"};
// Bytes put into one position by the third kind of step.
const uint8_t Interesting[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0xfe, 35, 30, 101, 102, 201, 254, 255, 16, 17, ',', '\r',
                               '\n', '"', '-', '.', '0', '9', 'e'};

// Produces mutated inputs from one 64-bit Mersenne Twister, so the same seed and maximum length
// give the same sequence of inputs.
class Mutator {
public:
    Mutator(uint64_t seed, size_t maxLen) : rng_(seed), maxLen_(maxLen) {}

    // Uniform in 0..n-1; an n of 0 gives 0 without drawing.
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    Bytes mutate(const Bytes& seed, const std::vector<Bytes>& seeds)
    {
        Bytes b = seed;
        // One time in four the step count is 1..32, otherwise 1..6; the first draw picks which
        // range.
        const int steps = 1 + int(below(below(4) == 0 ? 32 : 6));
        for (int s = 0; s < steps; ++s)
            step(b, seeds);
        // Most insertions do not check the limit, so the result is cut to maxLen at the end.
        if (b.size() > maxLen_)
            b.resize(maxLen_);
        return b;
    }

private:
    // Applies one of ten kinds of edit chosen at random; each keeps indexes inside b, and the
    // edits that need existing bytes skip an empty b.
    void step(Bytes& b, const std::vector<Bytes>& seeds)
    {
        switch (below(10)) {
        case 0:   // flip a bit
            if (!b.empty())
                b[below(b.size())] ^= uint8_t(1u << below(8));
            break;
        case 1:   // any byte
            if (!b.empty())
                b[below(b.size())] = uint8_t(below(256));
            break;
        case 2:   // a byte the readers look at
            if (!b.empty())
                b[below(b.size())] = Interesting[below(sizeof Interesting)];
            break;
        case 3: {   // insert a token
            const char* t = Tokens[below(sizeof Tokens / sizeof *Tokens)];
            b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), t, t + std::strlen(t));
            break;
        }
        case 4: {   // overwrite with a token
            const char* t = Tokens[below(sizeof Tokens / sizeof *Tokens)];
            // The token is written only when it fits wholly inside b; otherwise the step changes
            // nothing.
            const size_t at = below(b.size() + 1), n = std::strlen(t);
            if (at + n <= b.size())
                std::copy(t, t + n, b.begin() + std::ptrdiff_t(at));
            break;
        }
        case 5: {   // erase a range
            if (b.empty())
                break;
            // n is at least 1 and at most the bytes left after at, capped at 8 or 512 on a coin
            // toss; for example size 10 and at 7 give n of 1 to 3.
            const size_t at = below(b.size()), n = 1 + below(std::min<size_t>(b.size() - at, below(2) ? 8 : 512));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            break;
        }
        case 6: {   // repeat a range
            if (b.empty())
                break;
            const size_t at = below(b.size()), n = 1 + below(std::min<size_t>(b.size() - at, 256));
            const Bytes piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            // Usually 1..3 copies, one time in four 1..64; the loop stops before a copy would take
            // b past maxLen.
            const size_t times = 1 + below(below(4) == 0 ? 64 : 3);
            const size_t to = below(b.size() + 1);
            for (size_t k = 0; k < times && b.size() + piece.size() <= maxLen_; ++k)
                b.insert(b.begin() + std::ptrdiff_t(to), piece.begin(), piece.end());
            break;
        }
        case 7:   // cut the end
            b.resize(below(b.size() + 1));
            break;
        case 8: {   // splice with another seed
            // seeds is never empty here, since main stops when a target's folder has none.
            const Bytes& other = seeds[below(seeds.size())];
            if (other.empty())
                break;
            const size_t from = below(other.size()), n = 1 + below(other.size() - from);
            const size_t at = below(b.size() + 1);
            // Either inserts the piece or overwrites in place; the overwrite stops at b's end
            // without growing it.
            if (below(2))
                b.insert(b.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from),
                         other.begin() + std::ptrdiff_t(from + n));
            else
                for (size_t k = 0; k < n && at + k < b.size(); ++k)
                    b[at + k] = other[from + k];
            break;
        }
        default: {   // a random run of bytes
            const size_t n = 1 + below(16);
            const size_t at = below(b.size() + 1);
            for (size_t k = 0; k < n; ++k)
                b.insert(b.begin() + std::ptrdiff_t(at), uint8_t(below(256)));
            break;
        }
        }
    }

    std::mt19937_64 rng_;
    size_t maxLen_;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: fuzz_readers --corpus DIR [--runs N] [--seed S] [--max-len N] [TARGET...]\n"
                 "       fuzz_readers --replay TARGET FILE...\n"
                 "targets:");
    for (const FuzzTarget& t : fuzzTargets())
        std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
}

// Mixes each byte of the name in by xor then multiply, so each target gets its own mutation stream
// from the same --seed.
uint64_t nameHash(const char* s)
{
    uint64_t h = 1469598103934665603ull;
    for (; *s; ++s)
        h = (h ^ uint8_t(*s)) * 1099511628211ull;
    return h;
}

// True when the reader took the input.
bool run(const FuzzTarget& t, const Bytes& input)
{
    currentTarget = t.name;
    currentInput = &input;
    // The globals are set around the call so an abort inside it can save this input.
    const bool taken = t.run(input.data(), input.size()) != 0;
    currentInput = nullptr;
    return taken;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString corpus;
    // Defaults: 1000 mutations per target, seed 1, mutated inputs of at most 16384 bytes.
    long long runs = 1000;
    uint64_t seed = 1;
    size_t maxLen = 16384;
    std::vector<const FuzzTarget*> chosen;
    QStringList replay;
    const FuzzTarget* replayTarget = nullptr;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--corpus") {
            const char* v = next();
            if (!v)
                return usage();
            corpus = QString::fromLocal8Bit(v);
        } else if (a == "--runs" || a == "--seed" || a == "--max-len") {
            const char* v = next();
            if (!v)
                return usage();
            // No format check: text strtoull cannot read gives 0, so --runs 0 runs only the seeds.
            const unsigned long long n = std::strtoull(v, nullptr, 10);
            if (a == "--runs")
                runs = (long long)n;
            else if (a == "--seed")
                seed = n;
            else
                maxLen = size_t(n);
        } else if (a == "--replay") {
            const char* v = next();
            if (!v || !(replayTarget = findFuzzTarget(v)))
                return usage();
            // --replay takes every argument after its target as a file, so options placed after it
            // are read as paths.
            for (++i; i < argc; ++i)
                replay << QString::fromLocal8Bit(argv[i]);
        } else if (const FuzzTarget* t = findFuzzTarget(a.c_str())) {
            chosen.push_back(t);
        } else {
            return usage();
        }
    }

    // Installed after parsing and before any target runs, so every run's abort is caught.
    std::signal(SIGABRT, onAbort);
#ifdef KXU_HAS_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(saveCurrentInput);
#endif

    if (replayTarget) {
        // A fault ends the process inside run, so reaching the message means every file passed;
        // with no files nothing is replayed and it still succeeds.
        for (const QString& path : replay)
            run(*replayTarget, readFile(path));
        std::printf("replayed %lld input(s) through %s: no fault\n", (long long)replay.size(), replayTarget->name);
        return 0;
    }
    // Replay needs no corpus; a normal run does.
    if (corpus.isEmpty())
        return usage();
    // Without named targets every registered one is run, in registry order.
    if (chosen.empty())
        for (const FuzzTarget& t : fuzzTargets())
            chosen.push_back(&t);

    for (const FuzzTarget* t : chosen) {
        const QDir dir(QDir(corpus).filePath(QString::fromLatin1(t->name)));
        std::vector<Bytes> seeds;
        // Files are taken sorted by name, so the seed list, and with it the mutation stream, does
        // not depend on directory order.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            seeds.push_back(readFile(dir.filePath(name)));
        if (seeds.empty()) {
            std::fprintf(stderr, "fuzz_readers: no seeds in %s\n", qPrintable(dir.path()));
            return 1;
        }
        long long seedsTaken = 0, mutationsTaken = 0;
        // Every seed is run unchanged first, so a fault in a seed itself shows before any
        // mutation.
        for (const Bytes& s : seeds)
            seedsTaken += run(*t, s) ? 1 : 0;
        // Seeded from --seed and the target's name only, so adding or reordering targets leaves
        // each other target's inputs unchanged.
        Mutator m(seed ^ nameHash(t->name), maxLen);
        for (long long n = 0; n < runs; ++n)
            mutationsTaken += run(*t, m.mutate(seeds[m.below(seeds.size())], seeds)) ? 1 : 0;
        std::printf("%s: %zu seeds (%lld taken) and %lld mutations (%lld taken), seed %llu: no fault\n", t->name,
                    seeds.size(), seedsTaken, runs, mutationsTaken, (unsigned long long)seed);
        std::fflush(stdout);
        // Seeds the reader refuses, all of them, only try its first checks.
        if (seedsTaken == 0) {
            std::fprintf(stderr, "fuzz_readers: the reader takes none of the seeds of %s\n", t->name);
            return 1;
        }
    }
    return 0;
}
