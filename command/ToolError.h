#pragma once

#include "core/Errors.h"

// A failure of the administration tool: the message says what is wrong and what to fix.
class EToolError : public Exception {
public:
    using Exception::Exception;
};

// Bad command-line use: the tool answers with the message and the command's usage.
class EUsageError : public Exception {
public:
    using Exception::Exception;
};
