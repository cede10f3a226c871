// lib/os.h: what the operating-system services know of how the process was started.
#pragma once

// The script name given on the command line, or nullptr: set once by start-up, read by getArg1
// and by the top level.
extern char* script_arg;
