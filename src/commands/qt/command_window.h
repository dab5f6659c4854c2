#pragma once
// The command reference of the plugin.

#include <QWidget>

#include <memory>

namespace mmg {

class CommandWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommandWindow(QWidget* parent = nullptr);
    ~CommandWindow() override;

private:
    class List;
    std::unique_ptr<List> m_list;
};

} // namespace mmg
