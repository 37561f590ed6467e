/*
 * Holds the single definitions behind the shared sizes and font paths.
 */
#include "widgets/AppConstants.h"

engine::Size SD_designSize;
engine::Size SD_finalDesignSize;

const std::string FONT_GAME = "fonts/segoeuib.ttf";
const std::string FONT_DEFAULT = "fonts/Timeless.ttf";
