import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { SearchIcon } from '../icons';
import { Button } from './Button';
import { Loader } from './Loader';
import { SwitchTab, TextTab } from './Tabs';
import { TextField, fieldState } from './TextField';

describe('Button', () => {
  it('ignores clicks while disabled and sizes its icon by size', async () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Button icon={SearchIcon} size="small" disabled onClick={onClick}>
        Find
      </Button>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Find' }));
    expect(onClick).not.toHaveBeenCalled();
    expect(screen.getByRole('button').querySelector('svg')).toHaveAttribute('width', '14');
    rerender(
      <Button icon={SearchIcon} variant="forest" onClick={onClick}>
        Find
      </Button>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Find' }));
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button')).toHaveClass('v-button--forest', 'v-button--large');
    expect(screen.getByRole('button').querySelector('svg')).toHaveAttribute('width', '20');
  });
});

describe('TextField', () => {
  it.each([
    [true, 'bad', 'ok', 'disabled'],
    [false, 'bad', 'ok', 'error'],
    [false, '', 'ok', 'success'],
    [false, '', '', 'default'],
  ])('disabled=%s error=%j success=%j → %s', (disabled, error, success, expected) => {
    expect(fieldState(disabled, error, success)).toBe(expected);
  });

  it('labels the input, marks it required, shows the error and a clickable right icon', async () => {
    const onRight = vi.fn();
    render(<TextField label="PAN" required error="Invalid PAN" rightIcon={SearchIcon} rightIconLabel="Look up" onRightIconClick={onRight} />);
    const input = screen.getByRole('textbox', { name: /PAN/ });
    expect(input).toBeRequired();
    expect(input).toHaveAttribute('placeholder', 'Hint Text');
    expect(input).toHaveAccessibleDescription('Invalid PAN');
    expect(screen.getByText('*')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Look up' }));
    expect(onRight).toHaveBeenCalled();
  });

  it('is a three-line area when multiline', () => {
    render(<TextField label="Notes" multiline />);
    expect(screen.getByRole('textbox', { name: 'Notes' }).tagName).toBe('TEXTAREA');
    expect(screen.getByRole('textbox', { name: 'Notes' })).toHaveAttribute('rows', '3');
  });
});

describe('tabs', () => {
  it('activates a text tab with Enter or Space, and skips disabled tabs', async () => {
    const first = vi.fn();
    const off = vi.fn();
    render(
      <div role="tablist">
        <TextTab label="Open" onSelect={first} />
        <TextTab label="Closed" disabled onSelect={off} />
      </div>,
    );
    await userEvent.tab();
    expect(screen.getByRole('tab', { name: 'Open' })).toHaveFocus();
    await userEvent.keyboard('{Enter}');
    await userEvent.keyboard(' ');
    expect(first).toHaveBeenCalledTimes(2);
    await userEvent.tab();
    expect(screen.getByRole('tab', { name: 'Closed' })).not.toHaveFocus();
    await userEvent.click(screen.getByRole('tab', { name: 'Closed' }));
    expect(off).not.toHaveBeenCalled();
  });

  it('moves through a switch tab with the arrow keys and stops at the ends', async () => {
    function Harness() {
      const [value, setValue] = useState<'grid' | 'table' | 'list'>('grid');
      return (
        <SwitchTab
          value={value}
          onChange={setValue}
          options={[
            { value: 'grid', label: 'Grid' },
            { value: 'table', label: 'Table' },
            { value: 'list', label: 'List' },
          ]}
        />
      );
    }
    render(<Harness />);
    expect(screen.getByRole('tablist', { name: 'Switch Tab Menu' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('tab', { name: 'Grid' }));
    await userEvent.keyboard('{ArrowLeft}');
    expect(screen.getByRole('tab', { name: 'Grid' })).toHaveAttribute('aria-selected', 'true');
    await userEvent.keyboard('{ArrowRight}{ArrowRight}');
    expect(screen.getByRole('tab', { name: 'List' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tab', { name: 'List' })).toHaveFocus();
    await userEvent.keyboard('{ArrowRight}');
    expect(screen.getByRole('tab', { name: 'List' })).toHaveAttribute('aria-selected', 'true');
  });
});

it('announces the loader as "Loading" at its size', () => {
  render(<Loader size={24} />);
  expect(screen.getByRole('status', { name: 'Loading' })).toHaveStyle({ width: '24px', height: '24px' });
});
