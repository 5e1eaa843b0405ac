#pragma once

#include <new>

#include "platform/InputFile.h"
#include "session/ReadFailure.h"
#include "session/SessionParser.h"

namespace vandrel {

// Runs read, which parses or converts a body and returns whether it read:
// what it throws becomes failure (a grammar's code with its offset, counted
// in the body that offsetIn names; a read error; no memory).
template <typename Read>
bool CatchReadFailure(OffsetIn offsetIn, ReadFailure& failure, Read read)
{
    try {
        return read();
    } catch (const SessionParseError& error) {
        failure = ReadFailure();
        failure.code = error.Code();
        failure.offset = error.Offset();
        failure.offsetIn = offsetIn;
    } catch (const FileReadError& error) {
        failure = ReadFailure();
        failure.code = ReadError::CannotRead;
        failure.detail = error.what();
    } catch (const std::bad_alloc&) {
        failure = ReadFailure();
        failure.code = ReadError::NotEnoughMemory;
    }
    return false;
}

} // namespace vandrel
