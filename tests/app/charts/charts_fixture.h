// Shared pieces of the chart tests: the golden files (display-list dumps
// and pictures under tests/app/charts/golden; KZM_UPDATE_GOLDEN=1 rewrites
// them) and the small charts the goldens are made of.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "charts/chartengine.h"

namespace chartstest {

// Compares text with golden file name (.txt); fails with the first
// differing line.
void expectGoldenText(const std::string& name, const std::string& text);
// Compares a picture with golden file name (.png): at most 1 % of the
// pixels may differ by more than 48 in a channel.
void expectGoldenImage(const std::string& name, const QImage& image);

// The charts of the goldens, at width x height.
std::unique_ptr<ChChart> makeSideBySide(int width, int height);
std::unique_ptr<ChChart> makeStacked(int combine);
std::unique_ptr<ChChart> makeHorizontal();
std::unique_ptr<ChChart> makeLine();
std::unique_ptr<ChChart> makeStackedArea();
std::unique_ptr<ChChart> makePie3D(int width, int height);

}  // namespace chartstest
