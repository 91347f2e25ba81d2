#pragma once

#include "shared/OvError.h"

#include <QString>

#include <cstdint>

// Well-known Firebird status codes the client reacts to.
namespace FbCode {
constexpr qint64 LockConflict = 335544345; // lock conflict on no wait transaction
constexpr qint64 IoError = 335544344;      // I/O error during a file operation
constexpr qint64 UpdateConflict = 335544451;
constexpr qint64 Deadlock = 335544336;
constexpr qint64 UserException = 335544517; // exception raised by a procedure or trigger
} // namespace FbCode

namespace FbStatus {
// status is the client library's status vector (ISC_STATUS).
// Throws TOvError with the server's message and codes when the status vector holds an error.
void check(const intptr_t *status, const QString &context = {});
// Builds the error of a status vector.
TOvError toError(const intptr_t *status, const QString &context = {});
// True when another transaction holds the row: the lock conflict of a no-wait transaction, which
// Firebird 3 reports for record versions as an update conflict ("deadlock").
bool isLockConflict(const TOvError &error);
// True when the error means the connection to the server is gone.
bool isLostConnection(const TOvError &error);
} // namespace FbStatus
