// The cascade after a drop as the player sees and hears it.
#pragma once

// Brings the board to rest by the rules, painting each gravity pass and each
// merge as it happens, paced frame by frame, with the cascade's sounds.
void settle_and_merge();
