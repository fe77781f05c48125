/* The one seam through which the zv library shows Qt's standard dialogs.
 * By default each call is Qt's own static dialog; a host or a test installs
 * another implementation to answer them. GUI thread only. */
#ifndef ZVS_DIALOGS_H
#define ZVS_DIALOGS_H

#include <QColor>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "zv_type.h"

namespace zvs {

class ZVAPI_EXPORT DialogSeam {
public:
    enum MessageKind { Critical, Information, Question, Warning };

    virtual ~DialogSeam();

    virtual QString existing_directory(QWidget* parent, const QString& caption, const QString& dir,
                                       QFileDialog::Options options);
    virtual QString open_filename(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                  QFileDialog::Options options);
    virtual QStringList open_filenames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter, QFileDialog::Options options);
    virtual QString save_filename(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                  QFileDialog::Options options);
    virtual QColor color(const QColor& initial, QWidget* parent);
    virtual double get_double(QWidget* parent, const QString& title, const QString& label, double value, double min,
                              double max, int decimals, bool* ok);
    virtual int get_int(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                        int step, bool* ok);
    virtual QString get_text(QWidget* parent, const QString& title, const QString& label, const QString& text,
                             bool* ok);
    virtual QString get_item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                             int current, bool editable, bool* ok);
    virtual void about(QWidget* parent, const QString& title, const QString& text);
    virtual int message(MessageKind kind, QWidget* parent, const QString& title, const QString& text, int buttons,
                        int default_button);

    /* The seam in use (Qt's dialogs unless one was installed). */
    static DialogSeam* get();
    /* Installs seam (null: Qt's dialogs again); returns the previous one.
     * The caller keeps ownership. */
    static DialogSeam* install(DialogSeam* seam);
};

} // namespace zvs

#endif
