/*
 * Pulls edited settings back into range, with or without merge_count.
 */
#pragma once
void clamp_settings();
void clamp_live_settings();
