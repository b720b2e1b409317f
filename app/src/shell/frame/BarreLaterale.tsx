// The sidebar: full labels on desktops, short ones in the narrow tablet column, none on phones.

import { memo } from 'react';
import { Icone } from '../../ui/Icone';
import { isActive } from '../menus/menuEntries';
import type { MenuAction, SidebarItem } from '../menus/menuEntries';
import type { NavigationState } from '../navigation/navigationState';

export interface BarreLateraleProps {
  items: readonly SidebarItem[];
  position: Pick<NavigationState, 'ecran' | 'moduleId'>;
  masquee: boolean;
  onAction: (action: MenuAction) => void;
}

// Drawn again only when its entries, the position or the handler change, not at every refresh of the data.
export const BarreLaterale = memo(function BarreLaterale({
  items,
  position,
  masquee,
  onAction,
}: BarreLateraleProps) {
  return (
    <nav
      className={`korvel-barre-laterale korvel-hide-phone korvel-no-print${masquee ? ' korvel-barre-laterale-masquee' : ''}`}
      aria-label="Navigation principale"
    >
      {items.map((item) => {
        const active = isActive(item.action, position);
        return (
          <button
            key={item.cle}
            type="button"
            className={`korvel-barre-laterale-item${active ? ' korvel-actif' : ''}`}
            data-testid={item.testId}
            title={item.infobulle ?? item.libelle}
            aria-current={active ? 'page' : undefined}
            onClick={() => onAction(item.action)}
          >
            <Icone nom={item.icone} />
            <span className="korvel-desktop-only">{item.libelle}</span>
            <span className="korvel-tablet-only korvel-barre-laterale-court">{item.libelleCourt}</span>
          </button>
        );
      })}
    </nav>
  );
});
