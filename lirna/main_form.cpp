#include "lirna/main_form.h"

#include <QMdiArea>
#include <QTimer>

#include "lirna/start_up.h"

namespace ov::lirna {

TWPMainForm::TWPMainForm()
    : mdiArea_(new QMdiArea(this))
{
    setWindowTitle(kAppTitle);
    setCentralWidget(mdiArea_);
    resize(1024, 700);
}

void TWPMainForm::SetStartFiles(const std::vector<std::string>& files) { startFiles_ = files; }

void TWPMainForm::QueueParamLine(const std::string& line)
{
    QTimer::singleShot(0, this, [this, line] { OpenParamLine(line); });
}

void TWPMainForm::OpenParamLine(const std::string& line) { paramLines_.push_back(line); }

}  // namespace ov::lirna
