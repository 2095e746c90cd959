#pragma once

#include "export/KeptMovieNotice.h"

#include <gtest/gtest.h>

// Whether a shown notice draws its kept movie's folder whole: the sentence
// as drawn holds the folder unshortened, every line of it fits the width of
// its label, all its lines fit the label's height, and the box lies on the
// screen.
::testing::AssertionResult drawsTheFolderWhole(const KeptMovieNotice& notice);
