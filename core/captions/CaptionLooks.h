#pragma once

#include <QString>

// The typography of one caption look.
struct CaptionLookSpec {
    // The letters' outline as a fraction of the font size, or a dark panel
    // behind the words with no outline.
    struct Edge {
        enum class Kind { outline, panel };
        Kind kind = Kind::outline;
        double thickness = 0; // outline only

        static Edge outline(double thickness) { return {Kind::outline, thickness}; }
        static Edge panel() { return {Kind::panel, 0}; }
        bool operator==(const Edge&) const = default;
    };

    QString fontPostScriptName; // drawing on screen
    QString fontFullName;       // the caption script's font
    double size = 0;            // fraction of the frame's shorter side
    double letterWidth = 0;     // mean character width as a fraction of the font size
    int words = 0;              // words per caption when the style leaves it to the look
    bool uppercase = false;
    bool dropsPunctuation = false; // ".", ",", ";" and ":" stripped from word ends
    Edge edge;
    bool highlightsWithBlock = false;

    bool operator==(const CaptionLookSpec&) const = default;
};
