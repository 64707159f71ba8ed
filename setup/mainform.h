#pragma once
// TMainForm: the main window of the setup programs. One class for both
// programs; a TMainFormVariant supplies what differs between them. The window
// shows the board picture, kept centred, and holds the two option panels,
// hidden until the popups of their highlights take them in.

#include "setup/mainformvariant.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class TBoardHighlight;
class TBoardImage;
class TComboBox;
class TDipSwitch;
class TRadioPanel;
class TSetupSupporter;
class TThreeJumper;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window from its stored description, in the stored order.
    explicit TMainForm(const TMainFormVariant &Variant, QWidget *Parent = nullptr);

    // The components of the stored form, named as they are.
    TBoardImage *BoardImage1 = nullptr;
    // The board image's highlights, in creation order.
    std::vector<TBoardHighlight *> Highlights;
    TRadioPanel *RangePanel = nullptr;
    QLabel *Label21 = nullptr;
    TDipSwitch *RangeDips = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TComboBox *RangeBox = nullptr;
    TRadioPanel *ModePanel = nullptr;
    TThreeJumper *ModeJumper = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    TComboBox *ModeBox = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *Exit2 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Howtousethisprogram1 = nullptr;
    QAction *TechnicalSupport1 = nullptr;
    TSetupSupporter *SetSup = nullptr;

    // "&Exit": closing the main window ends the program.
    void Exit2Click(QObject *Sender);

    // The option controls kept in step: each combo box with its drawing.
    void RangeBoxChange(QObject *Sender);
    void RangePanelEnter(QObject *Sender);
    void ModeBoxChange(QObject *Sender);
    void ModePanelEnter(QObject *Sender);
    void ModeJumperClick(QObject *Sender);

    // OnCreate: the supporter builds its windows at the first idle moment.
    void FormCreate(QObject *Sender);
    // The Help menu and two handlers no menu item is wired to: bring the
    // supporter's windows to the front (restored if minimized) or hide them,
    // once they exist.
    void Howtousethisprogram1Click(QObject *Sender);
    void TechnicalSupport1Click(QObject *Sender);
    void Closehelpdialog1Click(QObject *Sender);
    void DisplayClick(QObject *Sender);

    // The description of card CardIndex for the supporter's card list: model
    // name, D/A base address and calibration base address, one a line; empty
    // when the driver cannot tell or the card is none of this program's models.
    QString SetSupGetCardString(QObject *Sender, int CardIndex);

    // The highlight of that name, or nullptr.
    TBoardHighlight *Highlight(const QString &Name) const;

private:
    void SetupUi(const TMainFormVariant &Variant);
    void SetupBoardImage(QWidget *Client, const TMainFormVariant &Variant);
    void SetupRangePanel(QWidget *Client, const TMainFormVariant &Variant);
    void SetupModePanel(QWidget *Client);
    void SetupMainMenu();
    void SetupSupporter(const TMainFormVariant &Variant);
    void LinkComponents(const TMainFormVariant &Variant);
    void ConnectHandlers();

    // The program's own models; other cards are not listed.
    std::vector<TCardModel> FModels;
};
