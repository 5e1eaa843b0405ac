#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"
#include "sources/SessionReader.h"

// A session file read whole, and the failures the reader tests expect,
// compared field by field.

namespace vandrel::test {

// What one read gave.
struct Reading
{
    bool read = false;
    vandrel::SessionData data;
    vandrel::ReadFailure failure;
};

// Reads the file at path as a run reads a file given by its path (its kind
// told from the file); a failure must come exactly with false.
inline Reading ReadPath(const std::filesystem::path& path,
                        const vandrel::SessionReadOptions& options = {})
{
    Reading result;
    result.read = ReadSessionFile(path, result.data, result.failure, options);
    EXPECT_EQ(result.read, !result.failure) << vandrel::ReadFailureText(result.failure);
    return result;
}

// bytes written as the file fileName of a fresh folder, read as ReadPath does.
inline Reading ReadBytes(const std::string& fileName, const std::string& bytes,
                         const vandrel::SessionReadOptions& options = {})
{
    const TempDir dir;
    WriteFile(dir / fileName, bytes);
    return ReadPath(dir / fileName, options);
}

// Every field of failure on one line (the code by its number), then the text
// a person reads of it, so that a test compares a failure whole and shows it
// readably when it differs.
inline std::string Fields(const vandrel::ReadFailure& failure)
{
    const vandrel::ReadPlace& place = failure.place;
    return "code " + std::to_string(static_cast<int>(failure.code)) + " at byte "
        + std::to_string(failure.offset) + " in "
        + std::to_string(static_cast<int>(failure.offsetIn)) + ", window "
        + std::to_string(place.window) + (place.closedWindow ? " (closed)" : "") + " tab "
        + std::to_string(place.tab) + (place.closedTab ? " (closed)" : "") + ", numbers "
        + std::to_string(failure.number) + "/" + std::to_string(failure.otherNumber)
        + ", details \"" + failure.detail + "\"/\"" + failure.otherDetail
        + "\": " + vandrel::ReadFailureText(failure);
}

// A failure of the grammar (or of an older body's conversion) at a byte.
inline vandrel::ReadFailure AtByte(vandrel::ReadError code, std::uint64_t offset,
                                   vandrel::OffsetIn in = vandrel::OffsetIn::File)
{
    vandrel::ReadFailure failure;
    failure.code = code;
    failure.offset = offset;
    failure.offsetIn = in;
    return failure;
}

// A failure of the model: a member missing or of the wrong kind at place
// (window, tab and whether they are closed ones), with its detail.
inline vandrel::ReadFailure AtPlace(vandrel::ReadError code, vandrel::ReadPlace place,
                                    std::string detail = std::string())
{
    vandrel::ReadFailure failure;
    failure.code = code;
    failure.place = place;
    failure.detail = std::move(detail);
    return failure;
}

// A failure with only a code and a number (a header line, an entry, a size).
inline vandrel::ReadFailure Numbered(vandrel::ReadError code, std::uint64_t number = 0)
{
    vandrel::ReadFailure failure;
    failure.code = code;
    failure.number = number;
    return failure;
}

} // namespace vandrel::test
