// Media commands: the one way the game makes a sound. Carried out on SDL2_mixer
// in src/platform. Understands exactly these forms (F a game path, A an alias):
//   open F alias A | play A | play A wait | play A repeat
//   setaudio A volume to N (0..1000) | close A
// Every alias is its own voice. Results are ignored by design: an unknown alias,
// a missing or broken file or no audio device is silent and never stalls.
#pragma once

void media_send(const char* command);

// Stops every voice, frees the decoded sounds and closes the audio device; the
// next command opens it again. Part of gfx_shut_down at a normal exit. A media
// thread stuck for about a second is left with all it may be using, and false
// is returned.
bool media_shut_down();
