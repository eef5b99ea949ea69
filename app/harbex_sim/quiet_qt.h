// Qt's own messages kept from the user of harbex-sim.
#pragma once

// Qt warns on standard error about things the run handles as documented (an unreadable value in
// a settings file loads its default): that is no news, and standard error is for this program's
// own lines. Only a fatal message still goes out.
void SilenceQtMessages();
