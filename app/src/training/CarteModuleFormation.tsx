// One module's card on the training screen: its progress, its badge and what can be done next.

import type { ModuleDefinition } from '../catalogue';
import { Icone } from '../ui/Icone';
import { badgeOf, isPassed } from './progress';
import { moduleCardLine } from './screenTexts';

export interface CarteModuleFormationProps {
  readonly module: ModuleDefinition;
  readonly fiches: number;
  readonly note: number | undefined;
  readonly onPratiquer: () => void;
  readonly onEvaluer: () => void;
  readonly onCertificat: () => void;
}

export function CarteModuleFormation({ module, fiches, note, ...actions }: CarteModuleFormationProps) {
  const badge = badgeOf(note);
  return (
    <article className="korvel-carte korvel-carte-formation" data-testid={`carte-formation-${module.id}`}>
      <div className="korvel-carte-formation-entete">
        <Icone nom={module.icone} />
        <h2 className="korvel-titre-carte">{module.nom}</h2>
        <span
          className={`korvel-badge korvel-badge-${badge.ton}`}
          data-testid={`badge-formation-${module.id}`}
        >
          {badge.texte}
        </span>
      </div>
      <p className="korvel-texte-discret">{moduleCardLine(module, fiches, note)}</p>
      <div className="korvel-carte-formation-actions">
        <button
          type="button"
          className="korvel-btn"
          data-testid={`entrainer-${module.id}`}
          onClick={actions.onPratiquer}
        >
          S'entraîner en mode formation
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire"
          data-testid={`evaluer-${module.id}`}
          onClick={actions.onEvaluer}
        >
          Passer l'évaluation (/20)
        </button>
        {isPassed(note) ? (
          <button
            type="button"
            className="korvel-btn"
            data-testid={`certificat-${module.id}`}
            onClick={actions.onCertificat}
          >
            <Icone nom="formation" />
            <span>Certificat officiel</span>
          </button>
        ) : null}
      </div>
    </article>
  );
}
