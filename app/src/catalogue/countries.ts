// Countries the organisation can be registered in; the chosen one gives the currency label of every
// amount.

import type { Country } from './types';

const REPUBLIC_OF_CONGO: Country = {
  nom: 'République du Congo',
  code: 'CG',
  indicatif: '+242',
  devise: 'XAF',
  deviseAffichee: 'FCFA',
};

export const COUNTRIES: readonly Country[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République centrafricaine', code: 'CF', indicatif: '+236', devise: 'XAF', deviseAffichee: 'FCFA' },
  REPUBLIC_OF_CONGO,
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Burkina Faso', code: 'BF', indicatif: '+226', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA' },
  {
    nom: 'République démocratique du Congo',
    code: 'CD',
    indicatif: '+243',
    devise: 'CDF',
    deviseAffichee: 'CDF',
  },
];

/** The country with this code; an unknown or empty code gives the Republic of the Congo. */
export function findCountry(code: string | null | undefined): Country {
  return COUNTRIES.find((country) => country.code === code) ?? REPUBLIC_OF_CONGO;
}
