#pragma once
// The roll-down menu: a stack of captioned group headers of which one group
// is open. The headers of the groups up to the open one sit at the top, the
// others at the bottom; the area between belongs to the open group, where the
// owner lays the item list.
#include <QStringList>
#include <QWidget>
#include <vector>

class QPainter;

namespace marvolt::widgets {

class RollDownMenu : public QWidget {
  Q_OBJECT
 public:
  explicit RollDownMenu(QWidget* parent = nullptr);

  int AddGroup(const QString& caption);
  // Removes every group; afterwards there is no current group (-1).
  void RemoveAllGroups();
  int GroupCount() const { return static_cast<int>(captions_.size()); }
  QString GroupCaption(int index) const;
  void SetGroupCaption(int index, const QString& caption);
  // Removing the open group opens its neighbour (CurrentGroupChanged).
  void RemoveGroup(int index);
  void InsertGroup(int index, const QString& caption);

  int CurrentGroup() const { return current_; }
  // Makes a group current; emits CurrentGroupChanged when it changes.
  void SetCurrentGroup(int index);

  int HeaderHeight() const { return headerHeight_; }
  void SetHeaderHeight(int height);
  // The widget's second height setting: 0, or not below the header height.
  void SetSecondHeight(int height);
  int SecondHeight() const { return secondHeight_; }
  // 4 asks for flat scroll arrows.
  void SetScrollArrowStyle(int style) { arrowStyle_ = style; update(); }
  int ScrollArrowStyle() const { return arrowStyle_; }

  // The open group's area never gets lower than this; the headers that do
  // not fit beside it scroll.
  void SetMinimumOpenHeight(int height);
  int MinimumOpenHeight() const { return minOpenHeight_; }

  // Where a group's header is drawn now (widget coordinates); empty when the
  // group is scrolled out of sight.
  QRect HeaderRect(int index) const;
  // The area between the headers that belongs to the open group. Without a
  // group it is the whole widget.
  QRect OpenAreaRect() const;
  int GroupAt(const QPoint& pos) const;
  // True when not every header fits beside the open area: they scroll.
  bool HeadersOverflow() const;
  int ScrollOffset() const { return scroll_; }

 signals:
  void CurrentGroupChanged(int index);
  // Headers moved without a change of the open section.
  void GroupsRearranged();
  void HeaderRightReleased(int index, const QPoint& globalPos);
  void RightReleasedOutsideHeaders(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What one visible header shows; a header whose look is unchanged needs
  // no repaint.
  struct HeaderLook {
    QRect rect;
    QString caption;
    bool open = false;
    bool hot = false;
    bool overflow = false;
    int arrows = 0;  // kUpArrow, kUpEnabled, kDownArrow, kDownEnabled
    bool operator==(const HeaderLook&) const = default;
  };
  std::vector<HeaderLook> Look() const;
  // Repaints the headers that differ from `before`: where each was and is.
  void UpdateChanged(const std::vector<HeaderLook>& before);
  void PaintHeader(QPainter& p, const HeaderLook& look);

  QRect UpArrowRect() const;
  QRect DownArrowRect() const;
  void ScrollBy(int groups);
  int MaxScroll() const;
  // How many headers are on screen at once.
  int VisibleHeaders() const;
  // How many of the visible headers sit above the open area.
  int HeadersAbove() const;
  int OpenHeight() const;
  void EnsureCurrentVisible();

  QStringList captions_;
  int current_ = 0;
  int headerHeight_ = 22;
  int secondHeight_ = 0;
  int arrowStyle_ = 0;
  int minOpenHeight_ = 0;
  int hot_ = -1;
  int pressed_ = -1;
  int scroll_ = 0;  // groups scrolled away at the top when the headers overflow
};

}  // namespace marvolt::widgets
