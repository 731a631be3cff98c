#pragma once

class QWidget;

// How the settings dialog places its controls, for the tabs kept in files of their own.
namespace Form2Layout {

// Places the widget in twips.
void place(QWidget *widget, double left, double top, double width, double height);
// A control whose caption needs more room than its place gives grows to the right.
void widenToCaption(QWidget *widget);

} // namespace Form2Layout
