#pragma once

#include "command/AdminIo.h"

#include <QCoreApplication>
#include <QString>

class PasswordInput {
    Q_DECLARE_TR_FUNCTIONS(PasswordInput)
};

// Reads a new password from standard input: from a terminal with a prompt, without echo
// and asked twice; otherwise the first line as it is (only the line end is dropped, blanks
// count, as the sign-in takes the password as typed). Raises EToolError on an empty
// password, a mismatch or no input.
QString ReadNewPassword(const AdminIo& io);
