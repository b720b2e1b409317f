// Phones only: the first three modules and "Plus", in four equal columns.

import { Icone } from '../../ui/Icone';
import { isActive } from '../menus/menuEntries';
import type { MenuAction, MenuItem } from '../menus/menuEntries';
import type { NavigationState } from '../navigation/navigationState';

export interface BarreInferieureProps {
  items: readonly MenuItem[];
  position: Pick<NavigationState, 'ecran' | 'moduleId'>;
  plusOuvert: boolean;
  onAction: (action: MenuAction) => void;
  onPlus: () => void;
}

export function BarreInferieure({ items, position, plusOuvert, onAction, onPlus }: BarreInferieureProps) {
  return (
    <nav
      className="korvel-barre-bas korvel-phone-only korvel-no-print"
      data-testid="barre-navigation-bas"
      aria-label="Navigation mobile"
    >
      {items.map((item) => {
        const active = isActive(item.action, position);
        return (
          <button
            key={item.cle}
            type="button"
            className={`korvel-barre-bas-item${active ? ' korvel-actif' : ''}`}
            data-testid={item.testId}
            title={item.infobulle}
            aria-current={active ? 'page' : undefined}
            onClick={() => onAction(item.action)}
          >
            <Icone nom={item.icone} />
            <span>{item.libelle}</span>
          </button>
        );
      })}
      <button
        type="button"
        className={`korvel-barre-bas-item${plusOuvert ? ' korvel-actif' : ''}`}
        data-testid="btn-nav-plus"
        aria-expanded={plusOuvert}
        onClick={onPlus}
      >
        <Icone nom="bouton-plus" />
        <span>Plus</span>
      </button>
    </nav>
  );
}
