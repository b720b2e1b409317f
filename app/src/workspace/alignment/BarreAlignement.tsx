import { DENSITIES, HORIZONTAL_ALIGNMENTS, VERTICAL_ALIGNMENTS } from '../../documents';
import type {
  CellOverride,
  Density,
  HorizontalAlignment,
  ModuleLayout,
  OverrideScope,
  VerticalAlignment,
} from '../../documents';
import type { ModuleDefinition } from '../../catalogue';
import { activeValues, targetLabel } from './alignmentMode';
import type { AlignmentState } from './alignmentMode';

const H_NAMES: Record<HorizontalAlignment, string> = { left: 'Gauche', center: 'Centré', right: 'Droite' };
const V_NAMES: Record<VerticalAlignment, string> = { top: 'Haut', middle: 'Milieu', bottom: 'Bas' };
const PAD_NAMES: Record<Density, string> = { compact: 'Compact', normal: 'Normal', confort: 'Confort' };

interface Props {
  config: ModuleDefinition;
  layout: ModuleLayout;
  etat: AlignmentState;
  onPortee: (portee: OverrideScope) => void;
  onChoix: (patch: CellOverride) => void;
  onReinitialiser: () => void;
}

function Choice({
  testId,
  label,
  active,
  disabled,
  onClick,
}: {
  testId: string;
  label: string;
  active: boolean;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className={`korvel-align-choix${active ? ' korvel-actif' : ''}`}
      aria-pressed={active}
      data-testid={testId}
      disabled={disabled}
      onClick={onClick}
    >
      {label}
    </button>
  );
}

export function BarreAlignement({ config, layout, etat, onPortee, onChoix, onReinitialiser }: Props) {
  const active = activeValues(config, layout, etat.cible);
  const noTarget = etat.cible === null;
  return (
    <div
      className="korvel-barre-alignement korvel-no-print"
      role="toolbar"
      aria-label="Alignement et espacement des cellules du tableau"
      data-testid="barre-alignement-cellules"
    >
      <span className="korvel-align-cible" data-testid="align-cible-label">
        {targetLabel(config, etat.cible)}
      </span>
      <span className="korvel-align-groupe">
        <span className="korvel-align-titre">Portée</span>
        <Choice
          testId="align-portee-cellule"
          label="Cellule"
          active={etat.portee === 'cellule'}
          onClick={() => onPortee('cellule')}
        />
        <Choice
          testId="align-portee-colonne"
          label="Colonne"
          active={etat.portee === 'colonne'}
          onClick={() => onPortee('colonne')}
        />
      </span>
      <span className="korvel-align-groupe">
        <span className="korvel-align-titre">Horizontal</span>
        {HORIZONTAL_ALIGNMENTS.map((h) => (
          <Choice
            key={h}
            testId={`align-h-${h}`}
            label={H_NAMES[h]}
            active={active.h === h}
            disabled={noTarget}
            onClick={() => onChoix({ h })}
          />
        ))}
      </span>
      <span className="korvel-align-groupe">
        <span className="korvel-align-titre">Vertical</span>
        {VERTICAL_ALIGNMENTS.map((v) => (
          <Choice
            key={v}
            testId={`align-v-${v}`}
            label={V_NAMES[v]}
            active={active.v === v}
            disabled={noTarget}
            onClick={() => onChoix({ v })}
          />
        ))}
      </span>
      <span className="korvel-align-groupe">
        <span className="korvel-align-titre">Marges</span>
        {DENSITIES.map((pad) => (
          <Choice
            key={pad}
            testId={`align-pad-${pad}`}
            label={PAD_NAMES[pad]}
            active={active.pad === pad}
            onClick={() => onChoix({ pad })}
          />
        ))}
      </span>
      <button
        type="button"
        className="korvel-btn korvel-btn-discret korvel-align-reset"
        data-testid="align-reset"
        onClick={onReinitialiser}
      >
        Réinitialiser
      </button>
    </div>
  );
}
