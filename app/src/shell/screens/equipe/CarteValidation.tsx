// Checking an invitation code on the owner's device.

import { useState } from 'react';
import type { FormEvent } from 'react';
import { Icone } from '../../../ui/Icone';

export interface CarteValidationProps {
  /** Resolves true when the code was validated: the input is then emptied. */
  onValider: (code: string) => Promise<boolean>;
}

export function CarteValidation({ onValider }: CarteValidationProps) {
  const [code, setCode] = useState('');
  const [occupe, setOccupe] = useState(false);
  const soumettre = async (event: FormEvent) => {
    event.preventDefault();
    setOccupe(true);
    try {
      if (await onValider(code)) setCode('');
    } finally {
      setOccupe(false);
    }
  };
  return (
    <section className="korvel-carte korvel-equipe-carte" aria-labelledby="equipe-validation-titre">
      <h2 className="korvel-titre-carte" id="equipe-validation-titre">
        Vérifier un code d'invitation (15 minutes)
      </h2>
      <form className="korvel-equipe-validation" onSubmit={(event) => void soumettre(event)}>
        <input
          className="korvel-input"
          aria-label="Code d'invitation à vérifier"
          data-testid="input-code-validation"
          inputMode="numeric"
          maxLength={6}
          placeholder="Code à 6 chiffres"
          value={code}
          onChange={(e) => setCode(e.target.value.replace(/[^0-9]/g, '').slice(0, 6))}
        />
        <button
          type="submit"
          className="korvel-btn korvel-btn-primaire"
          data-testid="btn-valider-invitation"
          disabled={occupe}
        >
          <Icone nom="check" />
          Valider l'invitation
        </button>
      </form>
    </section>
  );
}
