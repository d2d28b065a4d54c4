// Where the picture goes in a window or on the whole screen, and how a pointer position there maps back
// into it: the arithmetic of the sdl backend's scaling, kept apart from SDL so that it can be checked
// without a display.
#pragma once

// The picture's place in an output of some size: centred, proportions kept, as large as fits. Where a
// whole factor fills the output (wholeFactor x the picture is exactly the area) it is drawn
// nearest-neighbour; otherwise it is scaled nearest-neighbour by wholeFactor, the largest whole factor
// that fits (1 when none does), and then linearly to the area, so that its pixels stay even and its
// edges crisp.
struct HostPictureFit {
    int pictureWidth = 1;
    int pictureHeight = 1;
    int x = 0; // the area, in output pixels
    int y = 0;
    int width = 1;
    int height = 1;
    int wholeFactor = 1;

    // True when the area is the picture scaled by wholeFactor: no linear step.
    bool Whole() const {
        return width == pictureWidth * wholeFactor && height == pictureHeight * wholeFactor;
    }
};

// A point, in picture or output pixels.
struct HostPixelPoint {
    int x = 0;
    int y = 0;
};

// The fit of a pictureWidth x pictureHeight picture in an outputWidth x outputHeight output. Sizes
// below 1 count as 1; the area is at least 1 x 1.
HostPictureFit HostFitPicture(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);
// The picture pixel under the output point (x, y) (output pixels, fractions allowed); points outside the
// area give the nearest pixel at the picture's edge.
HostPixelPoint HostOutputToPicture(const HostPictureFit& fit, double x, double y);
// The output pixel nearest the centre of picture pixel (x, y) (clamped into the picture) that
// HostOutputToPicture maps back to (x, y); when the picture is shrunk no such pixel may exist, and the
// centre's own is given.
HostPixelPoint HostPictureToOutput(const HostPictureFit& fit, int x, int y);
