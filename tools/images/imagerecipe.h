#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// One generated picture: its file name under qml/images/, its pixel size and the code
// that draws it onto a transparent canvas of that size.
struct ImageRecipe {
    QString fileName;
    QSize size;
    std::function<void(QPainter &painter, const QSize &size)> paint;
};

// The pictures of the application frame: splash, logo, buttons, switch and tick box.
QList<ImageRecipe> frameImageRecipes();
// The introduction's picture of the main window and its nine overlays, under slides/.
QList<ImageRecipe> slideImageRecipes();
// The pictures of the zelbi canvas: the text drag symbol and the new-zelbi button.
QList<ImageRecipe> canvasImageRecipes();
// The pictures of the zelbi views: the arrow that marks the picked zelbi.
QList<ImageRecipe> viewImageRecipes();
// The pictures of the source column: source icons, grip and memo icon.
QList<ImageRecipe> sourceImageRecipes();
