#pragma once

class QWidget;

// How the settings dialog places its controls, for the tabs kept in files of their own.
namespace Form2Layout {

// Places the widget in twips.
void place(QWidget *widget, double left, double top, double width, double height);

} // namespace Form2Layout
