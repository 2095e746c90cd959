#pragma once

// Where the short-video apps lay their own buttons and text over a tall frame,
// so captions can keep clear of it.
namespace PlatformSafeArea {

inline constexpr double top = 0.135;      // of the height
inline constexpr double bottom = 0.17;    // of the height
inline constexpr double trailing = 0.09;  // of the width

// The overlays matter only on tall frames.
inline bool applies(double width, double height)
{
    return width > 0 && height / width >= 1.5;
}

// Whether a band (centre and height, fractions of the frame height) stays
// clear of the covered parts; the clear band is a little wider than they say.
inline bool isClear(double centerY, double heightFraction)
{
    return centerY - heightFraction / 2 >= 0.13 && centerY + heightFraction / 2 <= 0.835;
}

} // namespace PlatformSafeArea
