// Draws the pictures of the user interface into a folder at build time, so that the
// repository holds the code of its images rather than binary files.
//
//     velkaro_images <output folder>

#include "actionbarimages.h"
#include "imagerecipe.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "usage: velkaro_images <output folder>\n";
        return 2;
    }
    QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    const QList<ImageRecipe> recipes = frameImageRecipes() + slideImageRecipes() + actionBarImageRecipes()
            + canvasImageRecipes() + viewImageRecipes() + sourceImageRecipes();
    for (const ImageRecipe &recipe : recipes) {
        QImage image(recipe.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        recipe.paint(painter, recipe.size);
        painter.end();
        const QString path = folder.filePath(recipe.fileName);
        // Some pictures live in a subfolder of their own.
        if (!QFileInfo(path).dir().mkpath(QStringLiteral("."))) {
            err << "cannot create the folder of " << path << "\n";
            return 1;
        }
        if (!image.save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
