#pragma once
// What label jobs showed and how they ended, for the tests of the generator: installs the
// generator's message presenter and finished observer for its life.
#include "generator/U_GeraEtiquetaProducao.h"

#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

class GeneratorWatch {
public:
    struct Ended {
        int iteracao = -1; // labels the run got to
        bool retorno = false; // outcome of its latest label
        bool impressa = false; // result of its latest print
    };

    GeneratorWatch()
    {
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int font, bool) {
            std::lock_guard lk(m_);
            messages_.append({ text, font });
        });
        TGeraEtiquetaTesteira::setFinishedObserver([this](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m_);
            ended_.append({ g.etiqueta.iteracaoEtiquetas, g.etiqueta.retornoValidacaoTesteira, g.etiquetaImpressa });
        });
    }
    ~GeneratorWatch()
    {
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        TGeraEtiquetaTesteira::setFinishedObserver(nullptr);
    }
    GeneratorWatch(const GeneratorWatch&) = delete;
    GeneratorWatch& operator=(const GeneratorWatch&) = delete;

    // Messages (text, font size) shown since the last call.
    QList<QPair<QString, int>> takeMessages()
    {
        std::lock_guard lk(m_);
        return std::exchange(messages_, {});
    }
    QStringList takeMessageTexts()
    {
        QStringList texts;
        for (const auto& [text, font] : takeMessages())
            texts << text;
        return texts;
    }
    // Runs that ended since the last call, in the order they ended.
    QList<Ended> takeEnded()
    {
        std::lock_guard lk(m_);
        return std::exchange(ended_, {});
    }
    // Starts the job and waits for every run to end; how this one ended ({-1} if it did not).
    Ended run(const TEtiqueta& job, bool etiquetaInterna = false)
    {
        takeMessages();
        takeEnded();
        if (!TGeraEtiquetaTesteira::CriarEtq(job, etiquetaInterna) || !WaitForGenerators(60000))
            return {};
        return takeEnded().value(0);
    }

private:
    std::mutex m_;
    QList<QPair<QString, int>> messages_;
    QList<Ended> ended_;
};
