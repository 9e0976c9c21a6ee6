#pragma once
#include <QString>
#include <cstdint>

// 1 when `path` names a file that exists and is not empty, else 0 (a missing
// file is no error; a folder is no file).
int16_t FileHasData(const QString& path);
