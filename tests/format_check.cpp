// Compiled by the test channel_printf_formats_are_checked, which expects the compiler to refuse
// it: channel_printf states its printf format, so a long given to "%1d" is caught where it is
// written instead of being read as an int.
#include "io/channel.h"

int misformatted(Channel* ch);
int misformatted(Channel* ch) { return channel_printf(PM_WRITE, ch, "%1d", 5L); }
