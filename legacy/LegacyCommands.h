#pragma once

#include "command/AdminCommand.h"

// import: a course folder of legacy tables into a new store.
AdminCommand ImportCommand();
