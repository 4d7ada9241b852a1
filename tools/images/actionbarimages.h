#pragma once

#include "imagerecipe.h"

// The icons of the action bar's buttons ("action_<name>.png"), the groups icon also in the
// pressed state that shows an active filter.
QList<ImageRecipe> actionBarImageRecipes();
