/* Morvane's skin: a calm grey-blue look for the main window. */
QPushButton {
    color: #1d2b3a;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fbfcfd, stop: 1 #dfe5ec);
    border: 1px solid #8796a8;
    border-radius: 3px;
    padding: 2px 6px;
}
QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #e8f0f8);
    border-color: #4a78a8;
}
QPushButton:pressed {
    background-color: #cdd7e2;
}
QGroupBox {
    border: 1px solid #a9b4c2;
    border-radius: 3px;
    margin-top: 8px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
}
QProgressBar {
    border: 1px solid #8796a8;
    border-radius: 3px;
    text-align: center;
    background-color: #ffffff;
}
QProgressBar::chunk {
    background-color: #7fa7d0;
}
QTreeWidget {
    border: 1px solid #8796a8;
}
