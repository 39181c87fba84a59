#pragma once

#include "command/AdminCommand.h"

// report: the results report of groups as an HTML page.
AdminCommand ReportCommand();
