#pragma once
// The layout as the layout database holds it: lights and sound points through the loader, the
// switching groups and times through the group loader. What the loader could not place (an
// address outside the buffers, a push-button outside the map) goes out as a status text.

#include "runcontrol/LayoutSource.h"

#include <QObject>
#include <QString>

namespace kv {

class TDM;

class TStorageLayoutSource : public QObject, public ILayoutSource {
    Q_OBJECT
public:
    explicit TStorageLayoutSource(TDM& aDM, QObject* aParent = nullptr);

    void LoadLights(bool aRunMode) override;
    // The lights, then the sound points, each written all or nothing (the user is told why not).
    bool SaveLights() override;
    std::vector<TGroupRow> SwitchingGroups() override;

signals:
    void note(const QString& aText);

private:
    TDM& dm_;
};

} // namespace kv
