// The sdl backend's scaling, without a display: where the 800x600 picture lands in windows and screens of
// common sizes, and how pointer positions there map back into it.
#include <gtest/gtest.h>

#include "host/backend/picture_fit.h"

namespace {

struct ExpectedFit {
    int outputWidth, outputHeight;
    int x, y, width, height, wholeFactor;
    bool whole;
};

TEST(PictureFit, FillsTheOutputWithProportionsKept) {
    const ExpectedFit cases[] = {
        {1920, 1080, 240, 0, 1440, 1080, 1, false}, // fill factor 1.8
        {1366, 768, 171, 0, 1024, 768, 1, false},
        {1367, 768, 171, 0, 1024, 768, 1, false}, // an odd margin: the extra column on the right
        {1600, 900, 200, 0, 1200, 900, 1, false},
        {1280, 1024, 0, 32, 1280, 960, 1, false},
        {1600, 1200, 0, 0, 1600, 1200, 2, true},
        {1700, 1200, 50, 0, 1600, 1200, 2, true},   // a whole factor fills the height
        {2560, 1440, 320, 0, 1920, 1440, 2, false}, // 2 nearest-neighbour, then linear to 2.4
        {800, 600, 0, 0, 800, 600, 1, true},
        {640, 480, 0, 0, 640, 480, 1, false}, // below the picture's size: shrunk, still whole on screen
        {500, 600, 0, 112, 500, 375, 1, false},
        {0, 0, 0, 0, 1, 1, 1, false}, // a minimised window
    };
    for (const ExpectedFit& c : cases) {
        const HostPictureFit fit = HostFitPicture(800, 600, c.outputWidth, c.outputHeight);
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight);
        EXPECT_EQ(c.x, fit.x);
        EXPECT_EQ(c.y, fit.y);
        EXPECT_EQ(c.width, fit.width);
        EXPECT_EQ(c.height, fit.height);
        EXPECT_EQ(c.wholeFactor, fit.wholeFactor);
        EXPECT_EQ(c.whole, fit.Whole());
    }
}

TEST(PictureFit, OutputPointsMapIntoThePictureAndClampAtItsEdges) {
    const HostPictureFit fit = HostFitPicture(800, 600, 1920, 1080); // 1440x1080 at x 240
    struct Case {
        double x, y;
        int pictureX, pictureY;
    };
    const Case cases[] = {
        {240, 0, 0, 0},         {241.7, 1.7, 0, 0},         {241.8, 1.8, 1, 1},     {960, 540, 400, 300},
        {1679, 1079, 799, 599}, {1679.9, 1079.9, 799, 599}, {1680, 1080, 799, 599}, {239, 0, 0, 0},
        {0, 0, 0, 0},           {1919, 1079, 799, 599},     {-50, 5000, 0, 599},
    };
    for (const Case& c : cases) {
        const HostPixelPoint at = HostOutputToPicture(fit, c.x, c.y);
        EXPECT_EQ(c.pictureX, at.x) << c.x << "," << c.y;
        EXPECT_EQ(c.pictureY, at.y) << c.x << "," << c.y;
    }
    const HostPictureFit doubled = HostFitPicture(800, 600, 1600, 1200);
    EXPECT_EQ(0, HostOutputToPicture(doubled, 1, 1).x);
    EXPECT_EQ(1, HostOutputToPicture(doubled, 2, 3).y);
    EXPECT_EQ(799, HostOutputToPicture(doubled, 1599, 1199).x);
    EXPECT_EQ(599, HostOutputToPicture(doubled, 1599, 1199).y);
}

// Every picture pixel, taken to the output (as the pointer is placed) and back (as it is read), is itself
// again, the first and last most of all; the output pixel lies inside the picture's area.
TEST(PictureFit, PointerRoundTripsThroughEveryOutputThatDoesNotShrink) {
    const int outputs[][2] = {{1920, 1080}, {1366, 768},  {1600, 900}, {1280, 1024},
                              {1600, 1200}, {2560, 1440}, {800, 600},  {1024, 1000}};
    for (const auto& output : outputs) {
        const HostPictureFit fit = HostFitPicture(800, 600, output[0], output[1]);
        SCOPED_TRACE(testing::Message() << output[0] << "x" << output[1]);
        for (int x = 0; x < 800; ++x) {
            const HostPixelPoint shown = HostPictureToOutput(fit, x, 599 - x % 600);
            ASSERT_GE(shown.x, fit.x);
            ASSERT_LT(shown.x, fit.x + fit.width);
            ASSERT_GE(shown.y, fit.y);
            ASSERT_LT(shown.y, fit.y + fit.height);
            const HostPixelPoint back = HostOutputToPicture(fit, shown.x, shown.y);
            ASSERT_EQ(x, back.x);
            ASSERT_EQ(599 - x % 600, back.y);
        }
    }
}

TEST(PictureFit, PointerPlacementStaysInsideAShrunkPictureAndClampsOutsidePoints) {
    const HostPictureFit fit = HostFitPicture(800, 600, 640, 480);
    const HostPixelPoint first = HostPictureToOutput(fit, 0, 0);
    const HostPixelPoint last = HostPictureToOutput(fit, 799, 599);
    EXPECT_EQ(0, first.x);
    EXPECT_EQ(0, first.y);
    EXPECT_EQ(639, last.x);
    EXPECT_EQ(479, last.y);
    const HostPixelPoint outside = HostPictureToOutput(fit, -10, 900);
    EXPECT_EQ(0, outside.x);
    EXPECT_EQ(479, outside.y);
    EXPECT_EQ(0, HostOutputToPicture(fit, 0, 0).x);
    EXPECT_EQ(599, HostOutputToPicture(fit, 0, 480).y);
}

} // namespace
