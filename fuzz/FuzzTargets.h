#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The readers of outside data, each as one fuzz target: bytes in, the
// program's own reader run on them. A target returns 1 when the reader took
// the input (parsed, decoded, loaded), else 0; a broken property
// of the reader's result (not just a refused input) ends the process through
// fuzzExpect, so the mutation driver and libFuzzer both see it as a crash.
struct FuzzTarget {
    const char* name;   // also the name of its seed folder in fuzz/corpus
    int (*run)(const uint8_t* data, size_t size);
};

int fuzzReplies(const uint8_t* data, size_t size);
int fuzzSensorImage(const uint8_t* data, size_t size);
int fuzzSensorFile(const uint8_t* data, size_t size);
int fuzzCsvLog(const uint8_t* data, size_t size);
int fuzzFCal(const uint8_t* data, size_t size);
int fuzzChem(const uint8_t* data, size_t size);
int fuzzTirFile(const uint8_t* data, size_t size);

const std::vector<FuzzTarget>& fuzzTargets();
const FuzzTarget* findFuzzTarget(const char* name);

// Ends the process with a message naming the target and the property.
void fuzzExpect(bool holds, const char* target, const char* property);

// A folder of the process's own for the readers that take a path; the file
// `name` in it holds `bytes` afterwards.
const char* fuzzScratchFile(const char* name, const uint8_t* bytes, size_t size);
