#pragma once
// The command reference of the plugin.

#include <QWidget>

#include <memory>

namespace mmg {

class QtReportList;

class CommandWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommandWindow(QWidget* parent = nullptr);
    ~CommandWindow() override;

private:
    std::unique_ptr<QtReportList> m_list; // 超级列表框1 as the handler sees it
};

} // namespace mmg
