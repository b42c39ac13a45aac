#pragma once

// Whether `text` ends in `ending`, given in lower case, in any case of the ASCII letters:
// "CASTLE.SC4" ends in ".sc4". File endings are ASCII, so no locale is asked.
bool EndsWith(const char* text, const char* ending);
