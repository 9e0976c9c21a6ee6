/*
 * Keeps the registry of fuzz targets and the helpers they share: lookup by exact name, the
 * property check that aborts, and scratch files for readers that open a path. A failed fuzzExpect
 * prints, flushes and calls abort, which a driver's SIGABRT handler can catch to save the input.
 */
#include "FuzzTargets.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

const std::vector<FuzzTarget>& fuzzTargets()
{
    // Built on the first call; its order is the order a driver runs all targets in.
    static const std::vector<FuzzTarget> targets{
        {"replies", fuzzReplies},   {"sensor-image", fuzzSensorImage}, {"sensor-file", fuzzSensorFile},
        {"csv-log", fuzzCsvLog},    {"fcal", fuzzFCal},                {"chem", fuzzChem},
        {"tir-file", fuzzTirFile},
    };
    return targets;
}

// Linear search by exact name; an unknown name gives nullptr.
const FuzzTarget* findFuzzTarget(const char* name)
{
    for (const FuzzTarget& t : fuzzTargets())
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

void fuzzExpect(bool holds, const char* target, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz target %s: property broken: %s\n", target, property);
    std::fflush(stderr);
    std::abort();
}

// The folder and one path per name are made on the first call and kept for the process, so each
// call for a name rewrites the same file and the returned pointer stays valid.
const char* fuzzScratchFile(const char* name, const uint8_t* bytes, size_t size)
{
    static QTemporaryDir dir;
    static std::map<std::string, std::string> paths;
    std::string& path = paths[name];
    if (path.empty())
        path = QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString();
    QFile f(QString::fromStdString(path));
    // Truncate keeps a shorter input from leaving the tail of an earlier one in the file.
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && f.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size);
    fuzzExpect(written, name, "the scratch file could be written");
    return path.c_str();
}
