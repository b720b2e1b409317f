// One module's evaluation: five questions with one answer each, then grading.

import type { FormEvent } from 'react';
import type { ModuleDefinition } from '../catalogue';
import type { Answers } from './grading';
import type { Question } from './questions';
import { questionLegend, quizHeading } from './screenTexts';

export interface QuizFormationProps {
  readonly module: ModuleDefinition;
  readonly questions: readonly Question[];
  readonly reponses: Answers;
  readonly enCours: boolean;
  readonly onRepondre: (questionId: string, index: number) => void;
  readonly onAnnuler: () => void;
  readonly onSoumettre: () => void;
}

export function QuizFormation(props: QuizFormationProps) {
  const { module, questions, reponses } = props;
  const soumettre = (event: FormEvent) => {
    event.preventDefault();
    props.onSoumettre();
  };
  return (
    <form
      className="korvel-carte korvel-quiz-formation"
      data-testid="quiz-formation"
      aria-label={quizHeading(module)}
      noValidate
      onSubmit={soumettre}
    >
      <h2 className="korvel-titre-carte">{quizHeading(module)}</h2>
      {questions.map((question, position) => (
        <fieldset key={question.id} className="korvel-question-formation">
          <legend>{questionLegend(position + 1, question.enonce)}</legend>
          {question.options.map((option, index) => (
            <label key={option} className="korvel-option-formation">
              <input
                type="radio"
                name={`${module.id}-${question.id}`}
                value={index}
                checked={reponses[question.id] === index}
                onChange={() => props.onRepondre(question.id, index)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div className="korvel-quiz-actions">
        <button type="button" className="korvel-btn" onClick={props.onAnnuler}>
          Annuler
        </button>
        <button
          type="submit"
          className="korvel-btn korvel-btn-primaire"
          data-testid="soumettre-quiz-formation"
          disabled={props.enCours}
        >
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}
