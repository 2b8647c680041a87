// Placeholder so the program links until this module lands; replaced by its owner.
#include "audio/media.h"

void media_send(const char*) {}
namespace media_test {
void record(bool) {}
std::vector<std::string> take_recorded() { return {}; }
}
