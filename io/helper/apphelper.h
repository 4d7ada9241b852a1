#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

class BZXFile;
class QClipboard;
class QQuickItemGrabResult;
class UndoManager;

// The native services that QML reaches as "appHelper" and that belong to no model: the
// clipboard, where a new zelbi goes, the text colour for a background, folders, pictures
// of a window or an item, the about text, the version, web addresses, the current author,
// and the project file the program was asked to open from outside.
//
// One instance lives for the whole run, on the GUI thread.
class AppHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool clipboardContainsText READ clipboardContainsText NOTIFY clipboardContainsTextChanged)
    Q_PROPERTY(QString userInvokedFile READ userInvokedFile NOTIFY userInvokedFileChanged)
    Q_PROPERTY(bool isTouchEnabledDevice READ isTouchEnabledDevice NOTIFY dummySignal)

public:
    AppHelper(UndoManager *undoManager, BZXFile *file, QObject *parent = nullptr);
    ~AppHelper() override;

    BZXFile *file() const { return m_file; }
    UndoManager *undoManager() const { return m_undoManager; }

    bool clipboardContainsText() const { return m_clipboardContainsText; }
    QString userInvokedFile() const { return m_userInvokedFile; }
    bool isTouchEnabledDevice() const;

    // A project file the desktop asks the program to open. It passes the command line's
    // checks or is logged and ignored (false); a new file replaces the current one and
    // announces it, the same file again changes nothing.
    bool offerUserInvokedFile(const QString &path);

signals:
    void searchResultsAvailable(const QVariantList &results);
    void searchStarted();
    void searchFinished();
    void clipboardContainsTextChanged();
    void userInvokedFileChanged();
    void dummySignal();
    void csvImportProgress(int record, int of, int progress, bool finished);

public slots:
    void clipboardDataChanged();

public:
    // Black on light backgrounds, white on dark ones; the background's alpha is ignored.
    Q_INVOKABLE QColor contrastFontColor(const QColor &background) const;
    Q_INVOKABLE QColor memoColor() const;
    Q_INVOKABLE QString hostNotFoundErrorTr(const QString &host) const;
    Q_INVOKABLE void dumpObject(const QVariant &o) const;
    // Saves a picture of a Qt Quick window, its white margin cut off, as PNG; any other
    // object is ignored. The outcome is only logged.
    Q_INVOKABLE void grab(QObject *window, const QString &outputFile);
    // Whether the folder exists afterwards (made with its missing parents).
    Q_INVOKABLE bool createPath(const QString &path) const;
    // The name stamped on the records that edits create from now on.
    Q_INVOKABLE void setCurrentAuthor(const QString &author);
    // The notices shown in the about box; empty when they cannot be read.
    Q_INVOKABLE QString aboutDialogContent() const;
    Q_INVOKABLE void goToWebsite() const;
    // {"x": x, "y": y}: where a new top-level zelbi goes on a canvas of that size.
    Q_INVOKABLE QVariant calculateNewZelbiPosition(int canvasWidth, int canvasHeight) const;
    // Saves the grabbed picture of an item, its transparent margin cut off, as PNG.
    // False for no picture, a picture without content, or a failed save.
    Q_INVOKABLE bool saveGrabbedItem(QQuickItemGrabResult *grabResult, const QString &outputFile) const;
    Q_INVOKABLE void setClipboardText(const QString &text);
    Q_INVOKABLE bool isDirectoryWritable(const QString &path) const;
    Q_INVOKABLE void processEvents() const;
    // The open dialog calls this once it has used the file.
    Q_INVOKABLE void clearUserInvokedFile();
    Q_INVOKABLE QString applicationVersion() const;
    Q_INVOKABLE bool openUrl(const QUrl &url) const;

private:
    void openSynonyms();
    void setUserInvokedFile(const QString &path);

    BZXFile *m_file = nullptr;
    UndoManager *m_undoManager = nullptr;
    QClipboard *m_clipboard = nullptr;
    bool m_clipboardContainsText = false;
    QString m_userInvokedFile;
};
