// The training screen: the learner's progress per module, the evaluations, and the certificates and
// diploma they unlock. Progress and training-record counts are read each time the screen opens.

import { useEffect, useMemo, useRef, useState } from 'react';
import { application, systemClock } from '../catalogue';
import type { Clock, ModuleDefinition } from '../catalogue';
import { generateCertificate } from '../documents';
import type { CertificateRequest } from '../documents';
import { localStore } from '../store';
import type { LocalStore } from '../store';
import { CarteModuleFormation } from './CarteModuleFormation';
import { diplomaRequest, moduleCertificateRequest } from './certificates';
import { FeuilleTitre } from './FeuilleTitre';
import { gradeAttempt } from './grading';
import type { Answers } from './grading';
import { passedCount } from './progress';
import type { ProgressByModule } from './progress';
import { evaluationQuestions } from './questions';
import { QuizFormation } from './QuizFormation';
import {
  DEFAULT_PDF_MESSAGE,
  DIPLOMA_CARD_LINE,
  DIPLOMA_CARD_TITLE,
  progressLine,
  screenHeading,
} from './screenTexts';
import { readTrainingScreen, saveProgress } from './trainingData';
import './formation.css';

export interface EcranFormationProps {
  readonly modules: readonly ModuleDefinition[];
  /** The signed-in account's `nom_complet`. */
  readonly apprenant: string;
  /** Turns training mode on, then opens the module. */
  readonly onDemarrerPratique: (moduleId: string) => void;
  readonly clock?: Clock;
  readonly ouvrirStore?: () => Promise<LocalStore>;
}

interface EvaluationOuverte {
  readonly module: ModuleDefinition;
  readonly reponses: Answers;
}

export function EcranFormation(props: EcranFormationProps) {
  const { modules, apprenant, onDemarrerPratique, clock = systemClock, ouvrirStore = localStore } = props;
  const [progression, setProgression] = useState<ProgressByModule>({});
  const [fiches, setFiches] = useState<Readonly<Record<string, number>>>({});
  const [message, setMessage] = useState('');
  const [evaluation, setEvaluation] = useState<EvaluationOuverte | null>(null);
  const [correction, setCorrection] = useState(false);
  const [titre, setTitre] = useState<CertificateRequest | null>(null);
  const [generation, setGeneration] = useState(false);
  const [messageTitre, setMessageTitre] = useState('');
  const dernierDiplome = useRef<string | undefined>(undefined);
  const [annonces, setAnnonces] = useState(0);
  const messageRef = useRef<HTMLDivElement>(null);
  const quizRef = useRef<HTMLDivElement>(null);
  const moduleEvalue = evaluation?.module.id;

  /** Shows a message and brings it into view: the card that led to it may be far down the screen. */
  const annoncer = (texte: string) => {
    setMessage(texte);
    setAnnonces((n) => n + 1);
  };

  useEffect(() => {
    if (annonces > 0) messageRef.current?.scrollIntoView?.({ block: 'nearest' });
  }, [annonces]);

  useEffect(() => {
    if (moduleEvalue) quizRef.current?.scrollIntoView?.({ block: 'start' });
  }, [moduleEvalue]);

  useEffect(() => {
    let actif = true;
    void ouvrirStore()
      .then((store) => readTrainingScreen(store, modules, apprenant))
      .then((lu) => {
        if (!actif) return;
        setProgression(lu.progression);
        setFiches(lu.fiches);
      })
      .catch(() => undefined);
    return () => {
      actif = false;
    };
  }, [ouvrirStore, modules, apprenant]);

  const questions = useMemo(() => (evaluation ? evaluationQuestions(evaluation.module) : []), [evaluation]);
  const moduleIds = useMemo(() => modules.map((module) => module.id), [modules]);
  const reussis = passedCount(progression, moduleIds);

  const corriger = async () => {
    if (!evaluation || correction) return;
    const { module } = evaluation;
    const resultat = gradeAttempt({
      module,
      apprenant,
      questions,
      reponses: evaluation.reponses,
      precedent: progression[module.id],
      codeCourt: application.codeCourt,
      maintenant: clock.now(),
    });
    if (!resultat.complete) {
      annoncer(resultat.message);
      return;
    }
    setCorrection(true);
    try {
      await saveProgress(await ouvrirStore(), resultat.entree);
    } catch {
      // The previous entry stays as it was; the evaluation stays open to be submitted again.
      return;
    } finally {
      setCorrection(false);
    }
    const { entree } = resultat;
    setProgression((avant) => ({ ...avant, [module.id]: entree }));
    setEvaluation(null);
    annoncer(resultat.message);
  };

  const montrerTitre = (demande: CertificateRequest) => {
    setMessageTitre('');
    setTitre(demande);
  };

  const ouvrirCertificat = (module: ModuleDefinition) =>
    montrerTitre(
      moduleCertificateRequest(module, progression[module.id], apprenant, application.codeCourt, clock.now()),
    );

  const ouvrirDiplome = () => {
    const demande = diplomaRequest(apprenant, application.codeCourt, clock.now(), dernierDiplome.current);
    dernierDiplome.current = demande.reference;
    montrerTitre(demande);
  };

  const telecharger = async () => {
    if (!titre) return;
    setGeneration(true);
    try {
      const resultat = await generateCertificate(titre, application);
      const texte = resultat.message || DEFAULT_PDF_MESSAGE;
      setMessageTitre(texte);
      setMessage(texte);
    } finally {
      setGeneration(false);
    }
  };

  return (
    <section className="korvel-ecran-formation" data-testid="ecran-formation">
      <header className="korvel-carte korvel-formation-entete">
        <h1>{screenHeading(application.nom)}</h1>
        <p data-testid="progression-formation">{progressLine(apprenant, reussis)}</p>
      </header>
      {message ? (
        <div className="korvel-message" role="status" data-testid="message-formation" ref={messageRef}>
          <span>{message}</span>
          <button type="button" className="korvel-btn korvel-btn-discret" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      ) : null}
      {evaluation ? (
        <div className="korvel-ancre-formation" ref={quizRef}>
          <QuizFormation
            module={evaluation.module}
            questions={questions}
            reponses={evaluation.reponses}
            enCours={correction}
            onRepondre={(questionId, index) =>
              setEvaluation({ ...evaluation, reponses: { ...evaluation.reponses, [questionId]: index } })
            }
            onAnnuler={() => setEvaluation(null)}
            onSoumettre={() => void corriger()}
          />
        </div>
      ) : null}
      <div className="korvel-grille-formation">
        {modules.map((module) => (
          <CarteModuleFormation
            key={module.id}
            module={module}
            fiches={fiches[module.id] ?? 0}
            note={progression[module.id]?.note}
            onPratiquer={() => onDemarrerPratique(module.id)}
            onEvaluer={() => {
              setMessage('');
              setEvaluation({ module, reponses: {} });
            }}
            onCertificat={() => ouvrirCertificat(module)}
          />
        ))}
      </div>
      {reussis === modules.length && modules.length > 0 ? (
        <article className="korvel-carte korvel-carte-diplome" data-testid="carte-diplome">
          <h2 className="korvel-titre-carte">{DIPLOMA_CARD_TITLE}</h2>
          <p>{DIPLOMA_CARD_LINE}</p>
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid="ouvrir-diplome"
            onClick={ouvrirDiplome}
          >
            Ouvrir le diplôme officiel KORVEL
          </button>
        </article>
      ) : null}
      {titre ? (
        <FeuilleTitre
          titre={titre}
          message={messageTitre}
          enCours={generation}
          onTelecharger={() => void telecharger()}
          onFermer={() => setTitre(null)}
        />
      ) : null}
    </section>
  );
}
