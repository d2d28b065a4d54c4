#include "host/backend/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The picture coordinate under output coordinate at, along one axis, clamped into the picture.
int ToPicture(double at, int areaStart, int areaSize, int pictureSize) {
    double picture = std::floor((at - areaStart) * pictureSize / areaSize);
    return static_cast<int>(std::clamp(picture, 0.0, static_cast<double>(pictureSize - 1)));
}

// The output coordinate of the centre of picture coordinate at (clamped into the picture); when rounding
// down puts that in the span of the coordinate before, the first of its own span instead. In whole
// numbers, exact.
int ToOutput(int at, int areaStart, int areaSize, int pictureSize) {
    const int64_t picture = std::clamp(at, 0, pictureSize - 1);
    const int64_t first = (picture * areaSize + pictureSize - 1) / pictureSize;
    const int64_t centre = (2 * picture + 1) * areaSize / (2 * int64_t{pictureSize});
    return areaStart + static_cast<int>(areaSize < pictureSize ? centre : std::max(first, centre));
}

} // namespace

HostPictureFit HostFitPicture(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    HostPictureFit fit;
    fit.pictureWidth = std::max(pictureWidth, 1);
    fit.pictureHeight = std::max(pictureHeight, 1);
    const int64_t output[2] = {std::max(outputWidth, 1), std::max(outputHeight, 1)};
    const int64_t picture[2] = {fit.pictureWidth, fit.pictureHeight};
    // Whole numbers throughout: the side that limits fills the output, the other follows the proportions
    // (rounded down, so that it fits).
    if (output[0] * picture[1] <= output[1] * picture[0]) {
        fit.width = static_cast<int>(output[0]);
        fit.height = static_cast<int>(std::max<int64_t>(1, output[0] * picture[1] / picture[0]));
    } else {
        fit.height = static_cast<int>(output[1]);
        fit.width = static_cast<int>(std::max<int64_t>(1, output[1] * picture[0] / picture[1]));
    }
    fit.x = static_cast<int>((output[0] - fit.width) / 2);
    fit.y = static_cast<int>((output[1] - fit.height) / 2);
    fit.wholeFactor = std::max(1, std::min(fit.width / fit.pictureWidth, fit.height / fit.pictureHeight));
    return fit;
}

HostPixelPoint HostOutputToPicture(const HostPictureFit& fit, double x, double y) {
    return HostPixelPoint{ToPicture(x, fit.x, fit.width, fit.pictureWidth),
                          ToPicture(y, fit.y, fit.height, fit.pictureHeight)};
}

HostPixelPoint HostPictureToOutput(const HostPictureFit& fit, int x, int y) {
    return HostPixelPoint{ToOutput(x, fit.x, fit.width, fit.pictureWidth),
                          ToOutput(y, fit.y, fit.height, fit.pictureHeight)};
}
