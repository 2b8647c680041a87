// The six settings the options and pause screens change, as one comparable
// value for tables of screen tests.
#pragma once

#include <ostream>

#include "settings/settings.h"

struct Fields {
    int merge_count, width, height;
    double music, sound;
    int speed;
    bool operator==(const Fields&) const = default;
};

inline Fields fields() {
    return {settings.merge_count, settings.width,        settings.height,
            settings.music_volume, settings.sound_volume, settings.speed};
}

inline std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{merge " << f.merge_count << ", " << f.width << " x " << f.height
               << ", music " << f.music << ", sound " << f.sound << ", speed " << f.speed << "}";
}

